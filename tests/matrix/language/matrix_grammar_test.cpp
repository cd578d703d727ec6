// Every statement family of the VUMATRIX language parses into the slots, kinds, codes and
// flag bits its readers expect, with the numbering of this procedure (not VUCHART's); other
// statements' options, values outside their lists and ranges are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/matrix/language/matrix_parse.h"
#include "tests/support/grammar_cases.h"

namespace {

// Parses VUMATRIX steps and checks what the parser leaves behind: numbers, names, texts and flag
// bits at fixed positions of a statement, or the token at which a bad step is refused. The bulk is
// tables of steps with their expected results, handed to the parameterized suites MatrixSlots,
// MatrixLists and MatrixRejects; a few plain tests cover the grammar's counts, the missing value
// and one long program. Slot numbers, codes and flag bits are what the readers of a parsed
// statement rely on, so a change to one of them in the grammar has to be made in those readers and
// in these tables together.
TEST(MatrixGrammar, DescriptorCountsEveryTerminal) {
  const GrammarDescriptor& d = *vu_grammar_descriptor_matrix();
  // 19 token classes, 8 punctuation marks, 681 keywords (35 of them second spellings) and
  // the end marker.
  EXPECT_EQ(d.terminal_count, 709);
  // The counts fit a numbering that starts at 1: token classes take 1 to 19, punctuation 20 to 27,
  // keywords 28 to 708 and the end marker 709, so nonterminals begin at 710. Adding one keyword
  // moves this number and the terminal count up by one.
  EXPECT_EQ(d.first_nonterminal, 710);
  EXPECT_EQ(d.token_class_count, 19);
  MatrixParse matrix;
  EXPECT_TRUE(matrix.parser.grammar_usable());
  // Terminals 28 and 708 are the two ends of the keyword range (28 + 681 - 1 = 708). Checking both
  // catches a keyword added or dropped, since that shifts the last one.
  EXPECT_EQ(matrix.parser.terminal_display(28), "\"ABSSCALE\"");
  EXPECT_EQ(matrix.parser.terminal_display(708), "\"__TMPLOUT__\"");  // shown without its "$"
}

// The instantiations below refer to MatrixSlots, MatrixLists and MatrixRejects, so this expansion
// has to stay ahead of them.
VU_GRAMMAR_CASE_SUITES(Matrix, MatrixParse, "vumatrix")

constexpr std::uint8_t N = SlotNumber, M = SlotName, T = SlotText;

// A case reads: the step, the statement to look at (the procedure itself, or 0 for the first one
// after it), the slot, its kind, the number or text expected there, then the slot and code of the
// unit, then flag bits that must be set. Slot -1 means that flags alone are checked. For pad=10px
// the number 10 is in slot 8 and the px code 1 in slot 13. With sides, left=5pt uses 9 and 14 and
// bottom=2% uses 12 and 17, so here a unit lies five slots after its number.
INSTANTIATE_TEST_SUITE_P(
    Procedure, MatrixSlots,
    testing::Values(
        SlotCase{"vumatrix pad=10px;", kProcedure, 8, N, 10, "", 13, 1},
        SlotCase{"vumatrix pad=(left=5pt bottom=2%);", kProcedure, 9, N, 5, "", 14, 6},
        SlotCase{"vumatrix pad=(left=5pt bottom=2%);", kProcedure, 12, N, 2, "", 17, 5},
        SlotCase{"vumatrix des='My graph';", kProcedure, 4, T, 0, "My graph"},
        SlotCase{"vumatrix __tmplout__='t.vu';", kProcedure, 3, T, 0, "t.vu"},
        SlotCase{"vumatrix pctlevel=cell;", kProcedure, 18, N, 3, ""},
        SlotCase{"vumatrix pctndec=2;", kProcedure, 19, N, 2, ""},
        SlotCase{"vumatrix aspect=0.75;", kProcedure, 20, N, 0.75, ""},
        SlotCase{"vumatrix nocycleattrs noautolegend opaque;", kProcedure, -1, 0, 0, "", -1, 0, {63, 61, 11}},
        SlotCase{"vumatrix; by sex;", kProcedure, -1, 0, 0, "", -1, 0, {7}}));

// A case looks at one value slot, so a step that fills several is repeated, once for each slot.
// DESCMEAN and DESMEAN are two spellings that must give the same code, 8. HEADERATTRS= keeps the
// name in front of the parentheses (slot 21) as well as the attributes inside them: bold is code 2
// in slot 25, and 9pt is 9 in slot 23 with unit code 6 in slot 27.
INSTANTIATE_TEST_SUITE_P(
    Panels, MatrixSlots,
    testing::Values(SlotCase{"vumatrix; panelby sex / layout=lattice rows=2 columns=3;", 0, 8, N, 2, ""},
                    SlotCase{"vumatrix; panelby sex / layout=lattice rows=2 columns=3;", 0, 10, N, 2, ""},
                    SlotCase{"vumatrix; panelby sex / layout=lattice rows=2 columns=3;", 0, 9, N, 3, ""},
                    SlotCase{"vumatrix; panelby sex / sort=descmean;", 0, 16, N, 8, ""},
                    SlotCase{"vumatrix; panelby sex / sort=desmean;", 0, 16, N, 8, ""},
                    SlotCase{"vumatrix; panelby sex / sort=ascendingfreq;", 0, 16, N, 11, ""},
                    SlotCase{"vumatrix; panelby sex / uniscale=column start=bottomleft;", 0, 12, N, 2, ""},
                    SlotCase{"vumatrix; panelby sex / uniscale=column start=bottomleft;", 0, 15, N, 2, ""},
                    SlotCase{"vumatrix; panelby sex age / headerattrs=gtext(weight=bold size=9pt);", 0, 21, M,
                             0, "gtext"},
                    SlotCase{"vumatrix; panelby sex age / headerattrs=gtext(weight=bold size=9pt);", 0, 25, N,
                             2, ""},
                    SlotCase{"vumatrix; panelby sex age / headerattrs=gtext(weight=bold size=9pt);", 0, 23, N,
                             9, "", 27, 6},
                    SlotCase{"vumatrix; panelby sex / headerbackcolor=white;", 0, 28, T, 0, "white"},
                    SlotCase{"vumatrix; panelby sex / missing novarname onepanel sparse;",
                             0,
                             -1,
                             0,
                             0,
                             "",
                             -1,
                             0,
                             {38, 44, 51, 4}}));

// Unit codes are the same as for the procedure's PAD=, with 4 for mm and 0 where no unit is
// written, but in an axis table the unit follows its number directly: slots 50 and 51, then 52 and
// 53. A line pattern keyword becomes a code (dash is 20) while a pattern number is kept as it is
// (7). LABEL without a value sets flag 15 and leaves slot 45 absent, so a reader has to test the
// flag to tell it from no LABEL at all. Flag 10 is set by both forms of DISPLAY=.
INSTANTIATE_TEST_SUITE_P(
    AxesAndTables, MatrixSlots,
    testing::Values(SlotCase{"vumatrix; colaxis fitpolicy=rotate;", 0, 8, N, 3, ""},
                    SlotCase{"vumatrix; rowaxis labelpos=datacenter;", 0, 33, N, 4, ""},
                    SlotCase{"vumatrix; colaxis labelposition=center;", 0, 34, N, 3, ""},
                    SlotCase{"vumatrix; rowaxis valueshalign=right;", 0, 56, N, 3, ""},
                    SlotCase{"vumatrix; colaxis valuesrotate=diagonal2;", 0, 55, N, 3, ""},
                    SlotCase{"vumatrix; colaxis type=log logbase=e;", 0, 14, N, 1, ""},
                    SlotCase{"vumatrix; colaxis label='Age (years)';", 0, 12, M, 0, "Age (years)"},
                    SlotCase{"vumatrix; rowaxis tickvalueformat=dollar8.2;", 0, 21, M, 0, "dollar8.2"},
                    SlotCase{"vumatrix; colaxis gridattrs=(thickness=2px pattern=dash);", 0, 47, N, 2, "", 48,
                             1},
                    SlotCase{"vumatrix; colaxis gridattrs=(thickness=2px pattern=dash);", 0, 49, N, 20, ""},
                    SlotCase{"vumatrix; rowaxis minorgridattrs=(pattern=7);", 0, 54, N, 7, ""},
                    SlotCase{"vumatrix; colaxis refticks=(values);", 0, -1, 0, 0, "", -1, 0, {67, 59}},
                    SlotCase{"vumatrix; rowaxis display=none;", 0, -1, 0, 0, "", -1, 0, {10, 11}},
                    SlotCase{"vumatrix; rowaxis display=(noticks nolabel) minorgrid;",
                             0,
                             -1,
                             0,
                             0,
                             "",
                             -1,
                             0,
                             {10, 13, 16, 72}},
                    SlotCase{"vumatrix; colaxistable age / labelpos=right position=bottom;", 0, 8, N, 4, ""},
                    SlotCase{"vumatrix; colaxistable age / labelpos=right position=bottom;", 0, 4, N, 2, ""},
                    SlotCase{"vumatrix; rowaxistable age / labelpos=top position=left;", 0, 4, N, 3, ""},
                    SlotCase{"vumatrix; rowaxistable age / pad=(right=4 mm);", 0, 50, N, 4, "", 51, 4},
                    SlotCase{"vumatrix; colaxistable age / pad=(top=4);", 0, 52, N, 4, "", 53, 0},
                    SlotCase{"vumatrix; colaxistable age / stat=pct;", 0, 36, N, 14, ""},
                    SlotCase{"vumatrix; rowaxistable age / titlehalign=center;", 0, 56, N, 3, ""},
                    SlotCase{"vumatrix; colaxistable age / label='Stat';", 0, 45, T, 0, "Stat", -1, 0, {15}},
                    SlotCase{"vumatrix; rowaxistable age / label;", 0, 45, SlotAbsent, 0, "", -1, 0, {15}}));

// The same kind of option may be stored differently from one statement to the next: the name in
// TEXTATTRS= of SYMBOLCHAR is a text, while the one in HEADERATTRS= of PANELBY is a name.
// LEGENDITEM takes TYPE= and NAME= in either order and stores the type as upper-case text, not as
// a code. FILLASPECT=GOLDEN puts -999 into a numeric slot, so a reader must not take every number
// in slot 43 for a measured ratio. EXTRACTSCALE sets flag 73 with or without a value.
INSTANTIATE_TEST_SUITE_P(
    StyleSymbolsLegendsInset, MatrixSlots,
    testing::Values(
        SlotCase{"vumatrix; styleattrs backcolor=white wallcolor='light gray';", 0, 6, T, 0, "white"},
        SlotCase{"vumatrix; styleattrs backcolor=white wallcolor='light gray';", 0, 7, T, 0, "light gray"},
        SlotCase{"vumatrix; symbolchar name=star char=alpha_u / scale=2;", 0, 3, N, 2, ""},
        SlotCase{"vumatrix; symbolchar name=star char=omega / scale=2;", 0, 3, N, 47, ""},
        SlotCase{"vumatrix; symbolchar name=star char=alpha_u / scale=2;", 0, 9, T, 0, "star"},
        SlotCase{"vumatrix; symbolchar name=b char=beta / textattrs=gtext(weight=bold);", 0, 6, T, 0,
                 "gtext"},
        SlotCase{"vumatrix; symbolchar name=b char=beta / textattrs=gtext(weight=bold);", 0, 11, N, 2, ""},
        SlotCase{"vumatrix; symbolimage image='pic.png' name=p / rotate=-45;", 0, 1, M, 0, "pic.png"},
        SlotCase{"vumatrix; keylegend 'a' 'b' / position=north across=2;", 0, 2, N, 1, ""},
        SlotCase{"vumatrix; discretelegend / position=e;", 0, 2, N, 2, ""},
        SlotCase{"vumatrix; discretelegend / fillaspect=golden;", 0, 43, N, -999, ""},
        SlotCase{"vumatrix; keylegend / outerpad=(bottom=3 pt);", 0, 34, N, 3, "", 35, 6},
        SlotCase{"vumatrix; gradlegend 'p' / extractscale=scientific;", 0, 36, N, 2, "", -1, 0, {73}},
        SlotCase{"vumatrix; gradlegend 'p' / extractscale;", 0, 7, T, 0, "p", -1, 0, {73}},
        SlotCase{"vumatrix; gradlegend / position=w;", 0, 2, N, 4, ""},  // VUCHART stores 7
        SlotCase{"vumatrix; legenditem type=markerline name='m' / markerattrs=(symbol=star size=3);", 0, 1, T,
                 0, "MARKERLINE"},
        SlotCase{"vumatrix; legenditem name='m' type=fill / markerattrs=(symbol=star size=3);", 0, 19, N, 3,
                 "", 20, 0},
        SlotCase{"vumatrix; inset age / position=southwest backcolor=yellow;", 0, 3, N, 6, ""},
        SlotCase{"vumatrix; inset age / backcolor=yellow;", 0, 4, T, 0, "yellow"},
        SlotCase{"vumatrix; inset age / separator=':' nolabel;", 0, 25, T, 0, ":", -1, 0, {16}}));

// Used by two cases, one for each suboption: WEIGHT=QUADRATIC is code 2 in slot 28 and C=0.5 is
// the number in slot 60. Both cases also want flag 42.
constexpr const char* kKernel = "vumatrix; density height / type=kernel(weight=quadratic c=0.5);";
// Tests a list nested in another one. The quoted name before the parentheses goes to slot 48 as a
// name, the color from the inner CLILINEATTRS= goes to slot 94 as a text, and flag 96 has to be
// set along with either.
constexpr const char* kCliAttrs =
    "vumatrix; reg x=age y=height / cliattrs='band'(clilineattrs=(color=red) nofill);";

// Plot options, among them those whose numbers differ from VUCHART's.
INSTANTIATE_TEST_SUITE_P(
    Plots, MatrixSlots,
    testing::Values(
        SlotCase{"vumatrix; scatter x=age y=height / markerattrs=graphdata1;", 0, 55, M, 0, "graphdata1"},
        SlotCase{"vumatrix; scatter x=age y=height / markerattrs=(size=8pt symbol=circle);", 0, 13, N, 8, "",
                 65, 6},
        SlotCase{"vumatrix; scatter x=age y=height / attrid=a1;", 0, 121, T, 0, "a1"},
        SlotCase{"vumatrix; scatter x=age y=height / jitter=uniform;", 0, -1, 0, 0, "", -1, 0, {65, 92}},
        SlotCase{"vumatrix; scatter x=age y=height / datalabel;", 0, 18, SlotAbsent, 0, "", -1, 0, {2}},
        SlotCase{"vumatrix; series x=age y=height / lineattrs=graphdata2;", 0, 56, M, 0, "graphdata2"},
        SlotCase{"vumatrix; series x=age y=height / lineattrs=(pattern=dash thickness=2px);", 0, 16, N, 2, "",
                 66, 1},
        SlotCase{"vumatrix; series x=age y=height / lineattrs=(pattern=dash);", 0, 15, N, 20, ""},
        SlotCase{"vumatrix; series x=age y=height / thicknessmax=3;", 0, 263, N, 3, "", 152, 0},
        SlotCase{"vumatrix; vector x=age y=height / arrowheadshape=closed;", 0, 76, N, 2, ""},
        SlotCase{"vumatrix; vbar sex / stat=median;", 0, 8, N, 5, ""},
        SlotCase{"vumatrix; vbarbasic sex / stat=proportion;", 0, 271, N, 6, ""},
        SlotCase{"vumatrix; vbar sex / colorstat=median;", 0, 265, N, 15, ""},
        SlotCase{"vumatrix; heatmap x=age y=height / colorstat=pct;", 0, 272, N, 14, ""},
        SlotCase{"vumatrix; hbar sex / groupdisplay=stack;", 0, 154, N, 1, ""},
        SlotCase{"vumatrix; dot sex / groupdisplay=overlay;", 0, 154, N, 3, ""},
        SlotCase{"vumatrix; vbar sex / categoryorder=respdes;", 0, 170, N, 5, ""},
        SlotCase{"vumatrix; hbar sex / datalabelfitpolicy=insidepreferred;", 0, 201, N, 5, ""},
        SlotCase{"vumatrix; vbar sex / fillpatternattrs=(pattern=R3);", 0, 294, T, 0, "R3"},
        SlotCase{kKernel, 0, 28, N, 2, "", -1, 0, {42}}, SlotCase{kKernel, 0, 60, N, 0.5, "", -1, 0, {42}},
        SlotCase{"vumatrix; density height / type=normal(mu=1 sigma=2);", 0, 62, N, 2, ""},
        SlotCase{"vumatrix; histogram age / datalabel=percent;", 0, 204, N, 4, "", -1, 0, {2}},
        SlotCase{"vumatrix; reg x=age y=height / degree=10;", 0, 37, N, 10, ""},
        SlotCase{"vumatrix; pbspline x=age y=height / degree=0;", 0, 37, N, 0, ""},
        SlotCase{"vumatrix; reg x=age y=height / clm='Mean';", 0, 45, T, 0, "Mean", -1, 0, {8}},
        SlotCase{kCliAttrs, 0, 48, M, 0, "band", -1, 0, {96}},
        SlotCase{kCliAttrs, 0, 94, T, 0, "red", -1, 0, {96}},
        SlotCase{"vumatrix; text x=age y=height text=name / position=nw;", 0, 238, N, 8, ""},
        SlotCase{"vumatrix; text x=age y=height text=name / rotate=45;", 0, 212, N, 45, ""},
        SlotCase{"vumatrix; ellipseparm semimajor=2 semiminor=weight;", 0, 286, N, 2, ""},
        SlotCase{"vumatrix; highlow x=age high=height low=weight / type=bar;", 0, 166, N, 2, ""},
        SlotCase{"vumatrix; needle x=age y=height / displaybaseline=off;", 0, 289, N, 3, ""},
        SlotCase{"vumatrix; vbox height / whiskerpct=10 capscale=0.5;", 0, 220, N, 10, ""},
        SlotCase{"vumatrix; hbox height / capscale=0.5;", 0, 295, N, 0.5, ""},
        SlotCase{"vumatrix; block x=age block=sex / filltype=alternate;", 0, 181, N, 2, ""},
        SlotCase{"vumatrix; polygon x=age y=height id=sex / labelpos=ymax;", 0, 208, N, 5, ""},
        SlotCase{"vumatrix; refline 10 / label axis=x;", 0, 33, N, 2, "", -1, 0, {3}},
        SlotCase{"vumatrix; refline 10 / label='ten' labelpos=max;", 0, 24, N, 3, "", -1, 0, {3}},
        SlotCase{"vumatrix; dropline x='A' y=5 / dropto=x label='z';", 0, 2, M, 0, "A"},
        SlotCase{"vumatrix; dropline x='A' y=5 / dropto=x label='z';", 0, 4, N, 1, ""},
        SlotCase{"vumatrix; dropline x='A' y=5 / dropto=x label='z';", 0, 12, M, 0, "z"},
        SlotCase{"vumatrix; dropline x=age y=5 / labelattrs=gtext;", 0, 117, M, 0, "gtext"}));

// A case gives the step, the slot of the list and then the expected numbers, texts or variables,
// with the unused ones left empty. Ranges are written out while parsing: 1 to 5 by 2, 10 becomes
// 1, 3, 5, 10, and 0 to 100 by 25 includes its end value. Keywords in a list turn into codes next
// to plain numbers, as in (solid 3 dash), which gives 1, 3, 20. TIPLABEL= fills two parallel
// lists: the texts in slot 198 and, in slot 199, 1 for the quoted 'Age' and 2 for the bare height.
// DISPLAYSTATS= is stored in upper case, whereas colors stay as written.
INSTANTIATE_TEST_SUITE_P(
    All, MatrixLists,
    testing::Values(
        ListCase{"vumatrix; panelby sex age;", 2, {}, {}, {kSex, kAge}},
        ListCase{"vumatrix; panelby sex age / sort=(ascformat descending);", 17, {3, 4}},
        ListCase{"vumatrix; styleattrs datacolors=(red 'light blue');", 1, {}, {"red", "light blue"}},
        ListCase{"vumatrix; styleattrs datalinepatterns=(solid 3 dash);", 4, {1, 3, 20}},
        ListCase{"vumatrix; styleattrs datafillpatterns=(L1 'X5');", 5, {}, {"L1", "X5"}},
        ListCase{"vumatrix; scatter x=age y=height / tip=(age height weight);",
                 196,
                 {},
                 {},
                 {kAge, kHeight, kWeight}},
        ListCase{"vumatrix; scatter x=age y=height / tiplabel=('Age' height);", 198, {}, {"Age", "height"}},
        ListCase{"vumatrix; scatter x=age y=height / tiplabel=('Age' height);", 199, {1, 2}},
        ListCase{"vumatrix; vbox height / tip=(n mean);", 200, {2, 8}},
        ListCase{"vumatrix; heatmap x=age y=height / tip=(x colorresponse);", 284, {1, 3}},
        ListCase{"vumatrix; vbarbasic sex / tip=(category group);", 285, {1, 3}},
        ListCase{"vumatrix; vbox height / displaystats=(mean iqr);", 291, {}, {"MEAN", "IQR"}},
        ListCase{"vumatrix; text x=age y=height text=name / contributeoffsets=(xmin ymax);", 236, {1, 4}},
        ListCase{
            "vumatrix; bubble x=age y=height size=weight / colormodel=(red blue);", 224, {}, {"red", "blue"}},
        ListCase{"vumatrix; vbox height / category=sex;", 3, {}, {}, {kHeight}},
        ListCase{"vumatrix; band lower=0 y=height upper=weight;", 3, {}, {}, {kHeight}},
        ListCase{"vumatrix; heatmapparm colorgroup=sex x=age y=height;", 17, {}, {}, {kSex}},
        ListCase{"vumatrix; refline 1 to 5 by 2, 10 / label='a';", 6, {1, 3, 5, 10}},
        ListCase{"vumatrix; refline 'x' 'y';", 6, {}, {"x", "y"}},
        ListCase{"vumatrix; refline 1 2 / label=('a' 'b');", 32, {}, {"a", "b"}},
        ListCase{"vumatrix; colaxis values=(0 to 100 by 25);", 11, {0, 25, 50, 75, 100}},
        ListCase{"vumatrix; rowaxis valuesdisplay=('a' 'b');", 38, {}, {"a", "b"}},
        ListCase{"vumatrix; colaxistable age weight;", 1, {}, {}, {kAge, kWeight}},
        ListCase{"vumatrix; keylegend 'a' 'b';", 7, {}, {"a", "b"}},
        ListCase{"vumatrix; inset age height;", 2, {}, {}, {kAge, kHeight}}));

// A sign written right before the digits makes a signed number wherever a value list takes
// a number: first, after another value, after TO and BY.
INSTANTIATE_TEST_SUITE_P(
    SignedNumbers, MatrixLists,
    testing::Values(ListCase{"vumatrix; refline -5 0 5;", 6, {-5, 0, 5}},
                    ListCase{"vumatrix; refline 0 -5 / axis=x;", 6, {0, -5}},
                    ListCase{"vumatrix; refline (-2.5 +1 -.5);", 6, {-2.5, 1, -0.5}},
                    ListCase{"vumatrix; refline 5 to -5 by -5, -7;", 6, {5, 0, -5, -7}},
                    ListCase{"vumatrix; colaxis values=(-10 to 20 by 10);", 11, {-10, 0, 10, 20}},
                    ListCase{"vumatrix; rowaxis values=(100 to -100 by -100);", 11, {100, 0, -100}}));

// A format need not have a name: a width and decimals (8.2), a width alone (5.) or a
// character format's width ($10.) are formats where the grammar takes one.
INSTANTIATE_TEST_SUITE_P(UnnamedFormats, MatrixLists,
                         testing::Values(ListCase{
                             "vumatrix; scatter x=age y=height / tip=(age height name weight)"
                             " tipformat=(8.2 5. $10. best6.);",
                             197,
                             {},
                             {"8.2", "5.", "$10.", "best6."}}));
// Formats are kept as text with their period, because the period is part of the spelling: 5. must
// not come back as the number 5. VALUESFORMAT= and TICKVALUEFORMAT= fill the same slot, 21. The
// last case has 0.5 and 4.1 in one step, so the choice between number and format has to follow
// from the option being read and not from the spelling.
INSTANTIATE_TEST_SUITE_P(
    UnnamedFormats, MatrixSlots,
    testing::Values(SlotCase{"vumatrix; colaxis valuesformat=8.2;", 0, 21, M, 0, "8.2"},
                    SlotCase{"vumatrix; rowaxis tickvalueformat=$10.;", 0, 21, M, 0, "$10."},
                    SlotCase{"vumatrix; vbar sex / seglabelformat=5.;", 0, 258, M, 0, "5."},
                    SlotCase{"vumatrix; vbarbasic sex / datalabelformat=6.1;", 0, 259, M, 0, "6.1"},
                    // a number spelled like a format is still a number where one is taken
                    SlotCase{"vumatrix; scatter x=age y=height / transparency=0.5 tipformat=(4.1);", 0, 29, N,
                             0.5, ""}));

// SLOPE= takes a number (the missing value "." among them) or a numeric variable.
TEST(MatrixGrammar, MissingSlopeStoresTheMissingValue) {
  // LINEPARM takes SLOPE= among its required parts and ELLIPSEPARM takes it after the slash, yet
  // both store it in slot 4, so one check serves for both.
  for (const char* step :
       {"vumatrix; lineparm x=0 y=0 slope=.;", "vumatrix; ellipseparm semimajor=2 semiminor=1 / slope=.;"}) {
    SCOPED_TRACE(step);
    MatrixParse matrix;
    ASSERT_TRUE(matrix.parse(step)) << matrix.diagnostics();
    const OptionSlot& slope = matrix.statement()->options[4];
    // The kind is asserted first because an absent slot must not be read as a number: a missing
    // slope that was written and a slope that was left out are different things.
    ASSERT_EQ(slope.kind, SlotNumber);
    // The missing value is a NaN, which compares unequal even to itself, so an equality check
    // could not pass here.
    EXPECT_TRUE(std::isnan(slot_number(slope)));
  }
}

TEST(MatrixGrammar, ProgramWithEveryStatementParses) {
  // The path is a macro that this code does not define, so the build has to supply it.
  std::ifstream file(VU_MATRIX_EVERY_STATEMENT);
  ASSERT_TRUE(file) << VU_MATRIX_EVERY_STATEMENT;
  std::stringstream text;
  text << file.rdbuf();
  std::string step = text.str();
  // The parser takes the step's statements from the procedure name on, without PROC and RUN.
  step = step.substr(step.find("vumatrix"));
  // The last "run;" is the one cut off, so an earlier one in the text would stay in and reach the
  // parser. Both searches are case-sensitive. Without "vumatrix" the line above would throw, since
  // substr() rejects a start of npos; without "run;" this line keeps the whole text.
  step = step.substr(0, step.rfind("run;"));
  MatrixParse matrix;
  ASSERT_TRUE(matrix.parse(step)) << matrix.diagnostics();
  std::vector<std::string> keywords;
  // The walk begins at the first statement after the procedure's own and follows the next links,
  // so the list comes out in source order and shows a dropped, doubled or misplaced node.
  for (StatementNode* node = matrix.statement(); node; node = node->next) {
    // The keyword is a fixed-size array that may be full without a terminating null, so the length
    // is bounded by the size of the array.
    const std::string keyword(node->keyword, strnlen(node->keyword, sizeof node->keyword));
    // Whatever follows the first blank, such as padding, is cut off. A keyword without a blank is
    // kept whole, because find() then returns npos.
    keywords.push_back(keyword.substr(0, keyword.find(' ')));
  }
  // BY makes no node of its own; every other statement of the language follows in order.
  const std::vector<std::string> expected = {
      "PANELBY",      "STYLEATTRS",   "SYMBOLCHAR", "SYMBOLCHAR", "SYMBOLIMAGE",    "COLAXIS",   "ROWAXIS",
      "COLAXISTABLE", "ROWAXISTABLE", "SCATTER",    "SERIES",     "NEEDLE",         "STEP",      "SPLINE",
      "BAND",         "BUBBLE",       "VECTOR",     "TEXT",       "ELLIPSEPARM",    "ELLIPSE",   "HIGHLOW",
      "HEATMAPPARM",  "HEATMAP",      "VBAR",       "HBAR",       "VBARBASIC",      "HBARBASIC", "VBARPARM",
      "HBARPARM",     "BLOCK",        "VBOX",       "HBOX",       "VLINE",          "HLINE",     "DOT",
      "DENSITY",      "DENSITY",      "HISTOGRAM",  "FRINGE",     "LINEPARM",       "POLYGON",   "LOESS",
      "REG",          "PBSPLINE",     "REFLINE",    "DROPLINE",   "DISCRETELEGEND", "KEYLEGEND", "GRADLEGEND",
      "LEGENDITEM",   "INSET"};
  EXPECT_EQ(keywords, expected);
  // BY leaves no entry in the list above, so a parser that dropped it would still pass that
  // comparison. This flag on the procedure statement is the check that it was seen.
  EXPECT_TRUE(statement_flag(matrix.control.procedure_statement->flags.bytes, 7));  // BY
}

// A number that is not spelled like a format is none: it has an exponent or a sign, or a
// character width lacks its period.
INSTANTIATE_TEST_SUITE_P(
    NotAFormat, MatrixRejects,
    testing::Values(Rejected{"vumatrix; scatter x=age y=height / tipformat=(1e5);", "1e5"},
                    Rejected{"vumatrix; scatter x=age y=height / tipformat=(-8.2);", "-8.2"},
                    Rejected{"vumatrix; scatter x=age y=height / tipformat=($10);", "$10"},
                    Rejected{"vumatrix; colaxis valuesformat=.5;", ".5"}));

INSTANTIATE_TEST_SUITE_P(OutOfRange, MatrixRejects,
                         testing::Values(Rejected{"vumatrix; scatter x=age y=height / transparency=1.5;",
                                                  "1.5"},
                                         Rejected{"vumatrix; loess x=age y=height / degree=3;", "3"},
                                         Rejected{"vumatrix; reg x=age y=height / degree=0;", "0"},
                                         Rejected{"vumatrix; pbspline x=age y=height / degree=11;", "11"},
                                         Rejected{"vumatrix; histogram age / nbins=1;", "1"},
                                         Rejected{"vumatrix; vbox height / whiskerpct=30;", "30"},
                                         Rejected{"vumatrix; panelby sex / rows=0;", "0"},
                                         Rejected{"vumatrix pctndec=1.5;", "1.5"},
                                         Rejected{"vumatrix; rowaxis minorcount=0;", "0"}));
// The token named is where the parser can go no further, and that is usually the option's own
// name. JITTER on PBSPLINE is different: the word itself gets through there and the equals sign is
// what stops the parse. VALUESROTATE= belongs to COLAXIS and VALUESHALIGN= to ROWAXIS, and the
// slot cases above show each accepted on its own statement. TMPLOUT is refused because the option
// is spelled with its underscores.
INSTANTIATE_TEST_SUITE_P(
    OtherStatementsOption, MatrixRejects,
    testing::Values(Rejected{"vumatrix; scatter x=age y=height / lineattrs=(color=red);", "lineattrs"},
                    Rejected{"vumatrix; scatter x=age y=height / barwidth=0.5;", "barwidth"},
                    Rejected{"vumatrix; rowaxis valuesrotate=vertical;", "valuesrotate"},
                    Rejected{"vumatrix; colaxis valueshalign=left;", "valueshalign"},
                    Rejected{"vumatrix; loess x=age y=height / cli;", "cli"},
                    Rejected{"vumatrix; pbspline x=age y=height / jitter=uniform;", "="},
                    Rejected{"vumatrix tmplout='t.vu';", "tmplout"},
                    Rejected{"vumatrix uniform=all;", "uniform"}, Rejected{"vumatrix; xaxis;", "xaxis"}));
// An omission shows up only at the next token, so these cases expect the semicolon or slash that
// came where a required part was still due. BAND with both X= and Y= has too much instead of too
// little: one of them is wanted, so the parse stops at y, whereas BAND with neither runs on to the
// semicolon.
INSTANTIATE_TEST_SUITE_P(MissingRequiredPart, MatrixRejects,
                         testing::Values(Rejected{"vumatrix; panelby;", ";"},
                                         Rejected{"vumatrix; scatter x=age / transparency=0.5;", "/"},
                                         Rejected{"vumatrix; band upper=1 lower=2;", ";"},
                                         Rejected{"vumatrix; band x=age y=height upper=1 lower=2;", "y"},
                                         Rejected{"vumatrix; heatmapparm x=age y=height;", ";"},
                                         Rejected{"vumatrix; symbolchar name=a;", ";"},
                                         Rejected{"vumatrix; inset / position=top;", "/"}));
// Each keyword here is a word of the language that this particular place does not take. Several
// are accepted elsewhere: FITPOLICY=ROTATE is code 3 on COLAXIS, GROUPDISPLAY=OVERLAY is 3 on DOT,
// and STAT=MEDIAN is 5 on VBAR but refused on VBARBASIC, which takes PROPORTION where HBAR does
// not. COLORSTAT=MEDIAN works on VBAR and not on HEATMAP. SORT= takes statistics such as DESCMEAN
// as a single word, while its parenthesized form refuses ASCMEAN. Merging two of these value lists
// in the grammar would make one of the cases parse and so fail its test.
INSTANTIATE_TEST_SUITE_P(
    KeywordValueNotTaken, MatrixRejects,
    testing::Values(Rejected{"vumatrix; rowaxis fitpolicy=rotate;", "rotate"},
                    Rejected{"vumatrix; panelby sex / sort=(ascmean);", "ascmean"},
                    Rejected{"vumatrix; vbar sex / groupdisplay=overlay;", "overlay"},
                    Rejected{"vumatrix; vbarbasic sex / stat=median;", "median"},
                    Rejected{"vumatrix; hbar sex / stat=proportion;", "proportion"},
                    Rejected{"vumatrix; heatmap x=age y=height / colorstat=median;", "median"},
                    Rejected{"vumatrix; vbarbasic sex / datalabelfitpolicy=split;", "split"},
                    Rejected{"vumatrix; lineparm x=0 y=0 slope=1 / curvelabelpos=start;", "start"},
                    Rejected{"vumatrix; gradlegend / position=ne;", "ne"},
                    Rejected{"vumatrix pctlevel=none;", "none"}));

}  // namespace
