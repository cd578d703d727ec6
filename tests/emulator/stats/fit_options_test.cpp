// The fits' weights, frequencies and options against figures computed apart with numpy and
// scipy on the rows repeated by their frequencies, rows of weight 0 dropped:
// - regression: numpy.linalg.solve of X'WX b = X'Wy, limits with t(N - p);
// - loess: at each point the weighted least squares of the local polynomial (numpy.linalg.solve
//   on the nearest floor(span N) rows with tricube weights times the weights), the dense
//   operator L, delta1 = tr M and delta2 = tr M^2 for M = A'A, A = W^1/2 (I - L) W^-1/2,
//   sigma^2 = RSS / delta1, t with delta1^2 / delta2 degrees of freedom; robustness iterations
//   with the bisquare of the residuals over 6 times numpy.median of their sizes; the AICc over
//   the spans 0.1 ... 1;
// - penalized B-spline: the basis from scipy.interpolate.BSpline, the dense system
//   B'GB + lambda D'D inverted by numpy.linalg.inv, generalized cross-validation r RSS / (r - tr H)^2
//   with r the rows, limits with N - tr H degrees of freedom.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace {

const double M = emu::missing_value();

std::span<const double> or_none(const std::vector<double>& values, bool given) {
  return given ? std::span<const double>(values) : std::span<const double>();
}

// The place of x on the curve's grid (the cases pick grids that hold their points exactly).
size_t grid_index(const emu::FitCurve& curve, double x) {
  for (size_t g = 0; g < curve.x.size(); ++g)
    if (curve.x[g] == x) return g;
  ADD_FAILURE() << x << " is not a grid point";
  return 0;
}

// The fitted values and confidence limits at three or five points.
struct Figures {
  std::vector<double> at, fitted, lower, upper;
};

void expect_figures(const emu::FitCurve& curve, const Figures& expected, double tolerance) {
  ASSERT_FALSE(curve.y.empty());
  for (size_t k = 0; k < expected.at.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "x = " << expected.at[k]);
    const size_t g = grid_index(curve, expected.at[k]);
    EXPECT_NEAR(curve.y[g], expected.fitted[k], tolerance);
    if (emu::is_missing(expected.lower[k])) {
      EXPECT_TRUE(emu::is_missing(curve.clm_lower[g]));
      EXPECT_TRUE(emu::is_missing(curve.clm_upper[g]));
    } else {
      EXPECT_NEAR(curve.clm_lower[g], expected.lower[k], tolerance);
      EXPECT_NEAR(curve.clm_upper[g], expected.upper[k], tolerance);
    }
  }
}

// ---- Regression ------------------------------------------------------------------------------

const std::vector<double> kRegX = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<double> kRegY = {2.0, 9.0, 4.1, 1.0, 5.2, -3.0, 6.8, 20.0};
const std::vector<double> kRegFreq = {2, 1, 3, 1, 1, 2, 1, 1};

struct RegressionCase {
  const char* name;
  bool frequencies;
  std::vector<double> weights;
  int degree;
  double df;
  size_t grid_points;  // so that the points below lie on the grid
  Figures figures;
};

void PrintTo(const RegressionCase& c, std::ostream* os) { *os << c.name; }

class RegressionWeights : public ::testing::TestWithParam<RegressionCase> {};

TEST_P(RegressionWeights, MatchNumpy) {
  const RegressionCase& c = GetParam();
  emu::FitOptions options;
  options.clm = true;
  options.grid_points = c.grid_points;
  const emu::FitCurve curve =
      emu::regression_curve(kRegX, kRegY, c.degree, options, {or_none(kRegFreq, c.frequencies), c.weights});
  EXPECT_EQ(curve.limits_df, c.df);
  EXPECT_EQ(curve.limits_problem, c.df > 0 ? "" : emu::kNoErrorDegreesProblem);
  expect_figures(curve, c.figures, 1e-11);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, RegressionWeights,
    ::testing::Values(
        // Four of eight rows of weight 0: the limits of the four that weigh, on 2 degrees of
        // freedom, not 6.
        RegressionCase{"ZeroWeightsLeaveTheCount",
                       false,
                       {1, 0, 1, 0, 1, 0, 1, 0},
                       1,
                       2,
                       13,
                       {{1.0, 4.5, 7.0},
                        {2.1999999999999997, 4.9125, 6.85},
                        {1.1351477771961724, 4.260413850665539, 5.785147777196173},
                        {3.2648522228038273, 5.564586149334461, 7.914852222803827}}},
        // Negative and missing weights leave their rows as 0 does.
        RegressionCase{"NegativeAndMissingWeightsLeaveTheCount",
                       false,
                       {1, -1, 1, M, 1, 0, 1, -2},
                       1,
                       2,
                       13,
                       {{1.0, 4.5, 7.0},
                        {2.1999999999999997, 4.9125, 6.85},
                        {1.1351477771961724, 4.260413850665539, 5.785147777196173},
                        {3.2648522228038273, 5.564586149334461, 7.914852222803827}}},
        RegressionCase{"FrequenciesAndZeroWeights",
                       true,
                       {1, 0.5, 2, 0, 1, 1.5, 0, 1},
                       1,
                       8,
                       15,
                       {{1.0, 4.5, 8.0},
                        {2.1450236966824643, 3.99431279620853, 5.843601895734596},
                        {-5.628210960123004, -0.7148900630271795, -4.423781408898818},
                        {9.918258353487934, 8.703515655444239, 16.11098520036801}}},
        RegressionCase{"QuadraticWithFrequenciesAndZeroWeights",
                       true,
                       {1, 0.5, 2, 0, 1, 1.5, 0, 1},
                       2,
                       7,
                       15,
                       {{1.0, 4.5, 8.0},
                        {6.3433775856746, 1.33371067887893, 11.782299063496978},
                        {-3.7904682945535386, -4.936209784621378, -2.044339583913004},
                        {16.47722346590274, 7.603631142379238, 25.60893771090696}}},
        // A parabola through the three rows that weigh leaves no error degree of freedom: its
        // limits are missing, not a band of rounding noise.
        RegressionCase{
            "QuadraticThroughThreeRowsThatWeigh",
            false,
            {1, 0, 1, 0, 0, 0, 1, 0},
            2,
            0,
            13,
            {{1.0, 4.5, 7.0}, {2.0000000000000075, 5.3468749999999865, 6.8}, {M, M, M}, {M, M, M}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Loess -----------------------------------------------------------------------------------

// An outlier at x = 7; the rows at 2.5 and 5.5 (of weight 0) would pull the curve were they
// counted.
const std::vector<double> kLoessX = {1, 2, 2.5, 3, 4, 5, 5.5, 6, 7, 8, 9, 10, 11, 12};
const std::vector<double> kLoessY = {3.1, 4.0, 9.0, 4.4, 5.9, 6.1, -2.0, 6.6, 14.0, 6.0, 5.1, 4.9, 3.2, 2.0};
const std::vector<double> kLoessFreq = {1, 2, 1, 1, 3, 1, 1, 2, 1, 1, 1, 2, 1, 1};
const std::vector<double> kLoessWeight = {1, 0.5, 0, 2, 1, 1, 0, 1.5, 1, 1, 0.75, 1, 1, 2};

struct LoessCase {
  const char* name;
  bool frequencies;
  double span;
  int degree;
  int reweight;
  double df;  // delta1^2 / delta2
  Figures figures;
};

void PrintTo(const LoessCase& c, std::ostream* os) { *os << c.name; }

class LoessOptionsAndWeights : public ::testing::TestWithParam<LoessCase> {};

TEST_P(LoessOptionsAndWeights, MatchNumpy) {
  const LoessCase& c = GetParam();
  emu::LoessOptions options;
  options.span = c.span;
  options.degree = c.degree;
  options.reweight = c.reweight;
  options.fit.clm = true;
  options.fit.grid_points = 23;  // 1, 1.5, ..., 12
  const emu::FitCurve curve =
      emu::loess_curve(kLoessX, kLoessY, options, {or_none(kLoessFreq, c.frequencies), kLoessWeight});
  EXPECT_EQ(curve.smoothing, c.span);
  EXPECT_NEAR(curve.limits_df, c.df, 1e-10);
  expect_figures(curve, c.figures, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, LoessOptionsAndWeights,
    ::testing::Values(
        LoessCase{
            "LinearWithWeights",
            false,
            0.5,
            1,
            0,
            7.251778260576786,
            {{1, 4, 6.5, 9, 12},
             {3.037446867432048, 5.370563724877532, 8.670643745043387, 6.047887274141649, 2.0735463670620833},
             {-1.761421280090996, 2.9224874205196185, 5.873440889119992, 3.242939052077587,
              -1.4792346059674446},
             {7.836315014955092, 7.818640029235445, 11.467846600966782, 8.852835496205712,
              5.626327340091612}}},
        LoessCase{
            "LinearWithFrequenciesAndWeights",
            true,
            0.5,
            1,
            0,
            11.675127682564725,
            {{1, 4, 6.5, 9, 12},
             {3.0498674911549513, 5.657399347116431, 8.306823460011119, 6.181651490505206, 1.988485886937399},
             {-0.4680654743889887, 3.8351088814987193, 6.470544094938818, 4.263716813923265,
              -0.5530772564617781},
             {6.567800456698891, 7.479689812734144, 10.14310282508342, 8.099586167087146,
              4.530049030336576}}},
        LoessCase{
            "QuadraticWithWeights",
            false,
            0.7,
            2,
            0,
            6.391463395731478,
            {{1, 4, 6.5, 9, 12},
             {3.198869542123268, 5.105033506850808, 9.241017852330792, 6.02179041114655, 2.0703869096783354},
             {-2.205812541426076, 2.010508981528802, 5.807837741964611, 2.4762857952857398,
              -1.8026521730328362},
             {8.603551625672612, 8.199558032172813, 12.674197962696972, 9.56729502700736,
              5.943425992389507}}},
        // Four robustness iterations take the outlier out: the curve near x = 7 drops from
        // 8.67 to 6.34.
        LoessCase{
            "ReweightedLine",
            false,
            0.5,
            1,
            4,
            6.292920543703408,
            {{1, 4, 6.5, 9, 12},
             {3.0654773116962355, 5.314974926717788, 6.342465663721402, 5.1905661166186565,
              2.058190279321502},
             {2.39799772583992, 4.954202782620177, 5.882652861418054, 4.709890495933984, 1.5660992787884527},
             {3.732956897552551, 5.675747070815399, 6.80227846602475, 5.671241737303329,
              2.5502812798545516}}},
        LoessCase{
            "ReweightedQuadraticWithFrequencies",
            true,
            0.8,
            2,
            2,
            10.671574763183184,
            {{1, 4, 6.5, 9, 12},
             {2.9514214214204157, 5.647180346208644, 6.559198206215268, 5.558938982045104,
              1.9857576576871034},
             {2.37811346299364, 5.371547364581912, 6.227607324750212, 5.169422696433911, 1.5506914006896424},
             {3.5247293798471917, 5.922813327835375, 6.890789087680324, 5.948455267656297,
              2.4208239146845645}}},
        LoessCase{
            "WideSpanQuadratic",
            true,
            1.5,
            2,
            1,
            12.896946786313844,
            {{1, 4, 6.5, 9, 12},
             {2.6258500574211987, 5.743523161629136, 6.5238338998688725, 5.536903935956943,
              2.007700429577655},
             {2.115268886339881, 5.530718486278679, 6.254268158772633, 5.285715731487313, 1.6262437914318202},
             {3.1364312285025164, 5.956327836979592, 6.793399640965112, 5.788092140426572,
              2.38915706772349}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The AICc search with local lines and with local parabolas, the rows of weight 0 left out.
TEST(LoessOptionsAndWeights, AiccSpanOfEachDegree) {
  const emu::RowWeights weights{{}, kLoessWeight};
  EXPECT_NEAR(*emu::loess_aicc_span(kLoessX, kLoessY, weights, 1), 0.95, 1e-12);
  EXPECT_NEAR(*emu::loess_aicc_span(kLoessX, kLoessY, weights, 2), 1.0, 1e-12);
  emu::LoessOptions options;
  options.degree = 2;
  EXPECT_NEAR(emu::loess_curve(kLoessX, kLoessY, options, weights).smoothing, 1.0, 1e-12);
  EXPECT_FALSE(emu::loess_aicc_span(kLoessX, kLoessY, weights, 3));
  options.degree = 0;
  EXPECT_TRUE(emu::loess_curve(kLoessX, kLoessY, options, weights).y.empty());
}

// ---- Penalized B-splines ---------------------------------------------------------------------

const std::vector<double> kSplineX = {42.0, 43.0, 44.0, 45.0, 46.0, 47.0, 48.0, 49.0, 50.0,
                                      51.0, 52.0, 53.0, 54.0, 55.0, 56.0, 57.0, 58.0, 59.0,
                                      60.0, 61.0, 62.0, 63.0, 64.0, 65.0, 66.0, 67.0};
const std::vector<double> kSplineY = {52.0,  57.62, 62.95, 60.23, 64.28, 59.96, 62.27, 63.78, 57.16,
                                      57.63, 50.48, 50.99, 51.95, 46.07, 48.51, 44.33, 48.49, 53.37,
                                      51.26, 56.9,  54.99, 60.26, 64.94, 61.36, 64.41, 59.1};
const std::vector<double> kEqualFreq(26, 20.0);
const std::vector<double> kSplineFreq = {1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1,
                                         4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4};
const std::vector<double> kSplineZeroWeights = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1,
                                                1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1};
const std::vector<double> kSplineWeights = {0.5, 1.0, 1.5, 2.0, 0.5, 1.0, 1.5, 2.0, 0.5, 1.0, 1.5, 2.0, 0.5,
                                            1.0, 1.5, 2.0, 0.5, 1.0, 1.5, 2.0, 0.5, 1.0, 1.5, 2.0, 0.5, 1.0};

struct SplineCase {
  const char* name;
  const std::vector<double>* frequencies;
  const std::vector<double>* weights;
  int knots, degree;
  std::optional<double> lambda;
  double chosen_lambda, df;
  Figures figures;
};

void PrintTo(const SplineCase& c, std::ostream* os) { *os << c.name; }

class PbsplineWeights : public ::testing::TestWithParam<SplineCase> {};

TEST_P(PbsplineWeights, MatchNumpy) {
  const SplineCase& c = GetParam();
  emu::PbsplineOptions options;
  options.interior_knots = c.knots;
  options.degree = c.degree;
  options.lambda = c.lambda;
  options.fit.clm = true;
  options.fit.grid_points = 51;  // 42, 42.5, ..., 67
  const emu::RowWeights weights{
      c.frequencies ? std::span<const double>(*c.frequencies) : std::span<const double>(),
      c.weights ? std::span<const double>(*c.weights) : std::span<const double>()};
  const emu::FitCurve curve = emu::pbspline_curve(kSplineX, kSplineY, options, weights);
  EXPECT_NEAR(curve.smoothing, c.chosen_lambda, 1e-12 * c.chosen_lambda);
  EXPECT_NEAR(curve.limits_df, c.df, 1e-8);
  EXPECT_EQ(curve.choice_note, "");
  expect_figures(curve, c.figures, 1e-8);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, PbsplineWeights,
    ::testing::Values(
        SplineCase{
            "Plain",
            nullptr,
            nullptr,
            100,
            3,
            std::nullopt,
            362.7494577390386,
            19.052525801860924,
            {{42, 50, 55.5, 61, 67},
             {54.538519173375725, 58.474267239460126, 47.68436306893562, 55.273393798450634,
              61.95639103030152},
             {50.46076494022342, 55.95361946332474, 45.16328968030438, 52.74256147563223, 57.87863679714949},
             {58.61627340652803, 60.99491501559551, 50.205436457566854, 57.80422612126904,
              66.03414526345355}}},
        // Every row twenty times: the cross-validation counts the rows, so the curve is the one
        // without frequencies (lambda scales with B'GB), where counting 520 observations ran
        // the search to its least smoothness; the limits narrow with N = 520.
        SplineCase{
            "EqualFrequencies",
            &kEqualFreq,
            nullptr,
            100,
            3,
            std::nullopt,
            7254.989154780773,
            513.0525258018622,
            {{42, 50, 55.5, 61, 67},
             {54.53851917336034, 58.47426723941816, 47.6843630689399, 55.273393798442626, 61.95639103028471},
             {53.800789853339865, 58.01824275545559, 47.228261585040634, 54.81552677119032,
              61.21866171026416},
             {55.27624849338082, 58.93029172338073, 48.14046455283917, 55.73126082569493,
              62.69412035030527}}},
        SplineCase{
            "Frequencies",
            &kSplineFreq,
            nullptr,
            100,
            3,
            std::nullopt,
            509.9725269426288,
            57.28793121280881,
            {{42, 50, 55.5, 61, 67},
             {55.40938717955419, 58.74351214980599, 47.147857195969586, 55.859317474571114,
              60.326526286037286},
             {52.86998543910031, 57.33410021699753, 45.83731310205386, 54.45438373513309, 58.43150372929883},
             {57.94878892000806, 60.15292408261445, 48.45840128988531, 57.264251214009136,
              62.22154884277574}}},
        // Rows of weight 0 move neither lambda nor the limits: the figures are those of the
        // other rows alone.
        SplineCase{"ZeroWeights",
                   nullptr,
                   &kSplineZeroWeights,
                   100,
                   3,
                   std::nullopt,
                   141.4423401411765,
                   10.284631975875474,
                   {{42, 50, 55.5, 61, 67},
                    {53.19532820659742, 59.60750503163634, 46.640464904820774, 55.73835736671499,
                     61.202900821571056},
                    {49.09435295567219, 56.4398085077626, 43.515030712356676, 52.690877951320175,
                     57.101925570645804},
                    {57.29630345752264, 62.77520155551009, 49.76589909728487, 58.78583678210981,
                     65.30387607249631}}},
        SplineCase{"FrequenciesAndWeightsTenKnotsQuadratic",
                   &kSplineFreq,
                   &kSplineWeights,
                   10,
                   2,
                   std::nullopt,
                   0.6851285818181818,
                   57.6619602581212,
                   {{42, 50, 55.5, 61, 67},
                    {56.62001055676953, 59.11125438193923, 46.818952502434755, 56.09342818909717,
                     60.204871494880265},
                    {53.58595006644012, 57.708844351320295, 45.5643627116681, 54.744884949012004,
                     58.094133204627816},
                    {59.65407104709894, 60.51366441255817, 48.073542293201406, 57.44197142918233,
                     62.315609785132715}}},
        SplineCase{
            "GivenLambdaWithZeroWeights",
            &kSplineFreq,
            &kSplineZeroWeights,
            20,
            3,
            2.5,
            2.5,
            37.437501247541014,
            {{42, 50, 55.5, 61, 67},
             {54.26188612006754, 59.559024457722856, 45.88839035792264, 55.5117315289274, 60.134429049205295},
             {52.0576547843845, 58.27788468695825, 44.56598477256369, 54.19469257653832, 58.557440324811495},
             {56.46611745575057, 60.84016422848746, 47.21079594328159, 56.828770481316475,
              61.711417773599095}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A choice at the least end of the grid of lambdas is noted: points of a fast wave through ten
// knots. A line with a little noise takes the most smoothness, which holds the curve to its
// limit, the line: nothing to note; nor when every lambda gives one fit (no penalty), nor for a
// lambda given.
TEST(PbsplineWeights, AChoiceAtTheLeastEndOfTheGridIsNoted) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  struct Case {
    std::vector<double> y;
    int knots, degree;
    double lambda;  // NaN: not checked
    std::string_view note;
  };
  const double any = std::nan("");
  const Case cases[] = {
      // clang-format off
      {{4.958, -1.278, -4.629, 2.471, 3.992, -3.499, -3.091, 4.296, 1.984, -4.807, -0.745, 4.999}, 10, 3, 8.333333333333333e-08, emu::kLeastSmoothingNote},
      {{3.5, 4.02, 4.49, 5.01, 5.48, 6.0, 6.52, 6.99, 7.51, 7.98, 8.5, 9.02}, 10, 3, 83333.33333333333, ""},
      {{3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5, 8, 8.5, 9}, 10, 3, any, ""},
      {{4.958, -1.278, -4.629, 2.471, 3.992, -3.499, -3.091, 4.296, 1.984, -4.807, -0.745, 4.999}, 0, 0, any, ""},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y[1] << ", " << c.knots << " knots");
    emu::PbsplineOptions options;
    options.interior_knots = c.knots;
    options.degree = c.degree;
    const emu::FitCurve curve = emu::pbspline_curve(x, c.y, options);
    if (!std::isnan(c.lambda)) {
      EXPECT_NEAR(curve.smoothing, c.lambda, 1e-12 * c.lambda);
    }
    EXPECT_EQ(curve.choice_note, c.note);
    options.lambda = curve.smoothing;
    EXPECT_EQ(emu::pbspline_curve(x, c.y, options).choice_note, "");
  }
}

}  // namespace
