// Every statement family of the VUCHART language parses into the slots, kinds, codes and
// flag bits its readers expect; other statements' options and bad values are refused.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "tests/chart/language/chart_parse.h"
#include "tests/support/grammar_cases.h"

namespace {

// The counts must agree with each other and with the codes checked below: 19 + 8 + 671 + 1 = 699
// terminals. Adding or removing a keyword changes the terminal count, the first nonterminal and
// the code of the last keyword together, so this test has to be updated along with the grammar.
TEST(ChartGrammar, DescriptorCountsEveryTerminal) {
  const GrammarDescriptor& d = *vu_grammar_descriptor_chart();
  // 19 token classes, 8 punctuation marks, 671 keywords and the end marker.
  EXPECT_EQ(d.terminal_count, 699);
  // Nonterminal codes begin one past the terminal count, 699 + 1 = 700, so a symbol code below 700
  // cannot be a nonterminal.
  EXPECT_EQ(d.first_nonterminal, 700);
  EXPECT_EQ(d.token_class_count, 19);
  ChartParse chart;
  // The display checks below read names through the parser, so the grammar has to have been
  // accepted by it first.
  EXPECT_TRUE(chart.parser.grammar_usable());
  // The 19 token classes and 8 punctuation marks make 27, which puts the first keyword at 28. The
  // display form carries the quotation marks as part of the text.
  EXPECT_EQ(chart.parser.terminal_display(28), "\"ABSSCALE\"");
  // The 671 keywords fill the codes 28 to 698, since 28 + 671 - 1 = 698. Checking both ends of the
  // run shows a shift that checking the first keyword alone would miss.
  EXPECT_EQ(chart.parser.terminal_display(698), "\"_NUMERIC_\"");
}

// The macro supplies the parameterized suites ChartSlots, ChartLists and ChartRejects, which run
// on ChartParse and are instantiated below. It has to stand before the first instantiation and in
// the same namespace.
VU_GRAMMAR_CASE_SUITES(Chart, ChartParse, "vuchart")

constexpr std::uint8_t N = SlotNumber, M = SlotName, T = SlotText;

// A case gives the program, the statement, the slot with its kind, number and text, then the slot
// and code of the unit, then the flag bits. kProcedure selects the options of the procedure
// statement itself, and a slot of -1 means the case looks at no slot. The unit lies five slots
// after its value: pad=10px puts 10 in slot 8 and code 1 in slot 13, and bottom=2% puts 2 in slot
// 12 and code 5 in slot 17. Without a unit the code is 0. A BY statement shows as flag 7 on the
// procedure, with or without NOTSORTED.
INSTANTIATE_TEST_SUITE_P(
    Procedure, ChartSlots,
    testing::Values(SlotCase{"vuchart pad=10px;", kProcedure, 8, N, 10, "", 13, 1},
                    SlotCase{"vuchart pad=12;", kProcedure, 8, N, 12, "", 13, 0},
                    SlotCase{"vuchart pad=(left=5pt bottom=2%);", kProcedure, 9, N, 5, "", 14, 6},
                    SlotCase{"vuchart pad=(left=5pt bottom=2%);", kProcedure, 12, N, 2, "", 17, 5},
                    SlotCase{"vuchart des='My graph';", kProcedure, 4, T, 0, "My graph"},
                    SlotCase{"vuchart description='G';", kProcedure, 4, T, 0, "G"},
                    SlotCase{"vuchart tmplout='t.txt';", kProcedure, 3, T, 0, "t.txt"},
                    SlotCase{"vuchart uniform=xscalegroup;", kProcedure, 2, N, 4, ""},
                    SlotCase{"vuchart pctlevel=group;", kProcedure, 18, N, 4, ""},
                    SlotCase{"vuchart pctndec=2;", kProcedure, 19, N, 2, ""},
                    SlotCase{"vuchart aspect=0.75;", kProcedure, 20, N, 0.75, ""},
                    SlotCase{"vuchart nocycleattrs noborder;", kProcedure, -1, 0, 0, "", -1, 0, {63, 6}},
                    SlotCase{"vuchart; by sex;", kProcedure, -1, 0, 0, "", -1, 0, {7}},
                    SlotCase{"vuchart; by notsorted sex;", kProcedure, -1, 0, 0, "", -1, 0, {7}}));

// Statement 0 is the first one after the procedure statement. Slot numbers have a meaning only
// within their statement: slot 7 is AXISBREAK= in styleattrs but the character keyword in
// symbolchar. The symbolchar cases write NAME= and CHAR= in both orders, because neither order may
// change the slots. With textattrs=gtext(weight=bold) the element name goes to slot 6 and the
// override in parentheses to slot 11, so one does not replace the other.
INSTANTIATE_TEST_SUITE_P(
    StyleAndSymbols, ChartSlots,
    testing::Values(
        SlotCase{"vuchart; styleattrs axisbreak=spark;", 0, 7, N, 6, ""},
        SlotCase{"vuchart; styleattrs backcolor='light gray';", 0, 8, T, 0, "light gray"},
        SlotCase{"vuchart; styleattrs wallcolor=white;", 0, 9, T, 0, "white"},
        SlotCase{"vuchart; symbolchar name=star char=alpha_u / scale=2;", 0, 3, N, 2, ""},
        SlotCase{"vuchart; symbolchar name=star char=alpha_u / scale=2;", 0, 9, T, 0, "star"},
        SlotCase{"vuchart; symbolchar name=star char=alpha_u / scale=2;", 0, 7, N, 2, ""},
        SlotCase{"vuchart; symbolchar char=beta name=b / textattrs=gtext(weight=bold);", 0, 6, T, 0, "gtext"},
        SlotCase{"vuchart; symbolchar char=beta name=b / textattrs=gtext(weight=bold);", 0, 11, N, 2, ""},
        SlotCase{"vuchart; symbolimage image='pic.png' name=p / rotate=-45;", 0, 1, M, 0, "pic.png"},
        SlotCase{"vuchart; symbolimage image='pic.png' name=p / rotate=-45;", 0, 8, N, -45, ""}));

// Two cases below read this one program, one for the quoted name in slot 47 and one for the color
// in slot 90. The color sits two levels deep, in a list inside the CLMATTRS= list, so it also
// shows that the inner list reaches its own slot.
constexpr const char* kClmAttrs =
    "vuchart; reg x=age y=height / clmattrs='conf'(clmlineattrs=(color=red) outline);";

// Spellings of one meaning must store one code: stat=pct and stat=percent both give 4. An option
// that may stand alone sets a flag and leaves its slot absent, as datalabel does with flag 2 and
// slot 18. A line pattern is stored as a number whether written as one or as a keyword, so
// pattern=3 gives 3 and pattern=dash gives 20 in the same slot. x=0 in lineparm is stored with
// kind SlotNumber, so a reader has to tell a given zero from an absent option by the kind and not
// by the value. transparency=1 is the largest value shown to be accepted; 1.5 is refused further
// down.
INSTANTIATE_TEST_SUITE_P(
    Plots, ChartSlots,
    testing::Values(
        SlotCase{"vuchart; scatter x=age y=height / transparency=0.5;", 0, 29, N, 0.5, ""},
        SlotCase{"vuchart; scatter x=age y=height / markerattrs=(size=8pt symbol=circle);", 0, 13, N, 8, "",
                 67, 6},
        SlotCase{"vuchart; scatter x=age y=height / markerattrs=(size=8pt symbol=circle);", 0, 12, T, 0,
                 "circle"},
        SlotCase{"vuchart; scatter x=age y=height / markerattrs=graphdata1;", 0, 53, M, 0, "graphdata1"},
        SlotCase{"vuchart; scatter x=age y=height / markerattrs=graphdata2(color=red);", 0, 53, M, 0,
                 "graphdata2"},
        SlotCase{"vuchart; scatter x=age y=height / markerattrs=graphdata2(color=red);", 0, 11, T, 0, "red"},
        SlotCase{"vuchart; scatter x=age y=height / datalabel;", 0, 18, SlotAbsent, 0, "", -1, 0, {2}},
        SlotCase{"vuchart; scatter x=age y=height / jitter=uniform;", 0, -1, 0, 0, "", -1, 0, {65, 92}},
        SlotCase{"vuchart; scatter x=age y=height / tip=none;", 0, -1, 0, 0, "", -1, 0, {70}},
        SlotCase{"vuchart; band x=age upper=10 lower=weight / fill;", 0, 4, N, 10, "", -1, 0, {48}},
        SlotCase{"vuchart; hbar sex / response=weight stat=pct;", 0, 63, N, 4, ""},
        SlotCase{"vuchart; hbar sex / stat=percent;", 0, 63, N, 4, ""},
        SlotCase{"vuchart; vbar sex / categoryorder=responsedescending;", 0, 189, N, 5, ""},
        SlotCase{"vuchart; vbar sex / categoryorder=respasc;", 0, 189, N, 4, ""},
        SlotCase{"vuchart; dot sex / groupdisplay=overlay;", 0, 165, N, 3, ""},
        SlotCase{"vuchart; series x=age y=height / arrowpos=both;", 0, 79, N, 3, ""},
        SlotCase{"vuchart; vector x=age y=height / arrowdir=in;", 0, 79, N, 1, ""},
        SlotCase{"vuchart; series x=age y=height / lineattrs=(pattern=3 thickness=2px);", 0, 15, N, 3, ""},
        SlotCase{"vuchart; series x=age y=height / lineattrs=(pattern=dash thickness=2px);", 0, 16, N, 2, "",
                 68, 1},
        SlotCase{"vuchart; series x=age y=height / lineattrs=(pattern=dash);", 0, 15, N, 20, ""},
        SlotCase{
            "vuchart; density height / type=kernel(weight=quadratic c=0.5);", 0, 58, N, 2, "", -1, 0, {42}},
        SlotCase{
            "vuchart; density height / type=kernel(weight=quadratic c=0.5);", 0, 59, N, 0.5, "", -1, 0, {42}},
        SlotCase{"vuchart; density height / type=normal(mu=1 sigma=2);", 0, 61, N, 2, ""},
        SlotCase{"vuchart; histogram age / datalabel=percent;", 0, 224, N, 4, "", -1, 0, {2}},
        SlotCase{"vuchart; lineparm x=0 y=height slope=1.5;", 0, 4, N, 1.5, ""},
        SlotCase{"vuchart; lineparm x=0 y=height slope=1.5;", 0, 2, N, 0, ""},
        SlotCase{"vuchart; dropline x='A' y=5 / dropto=x label='z';", 0, 2, M, 0, "A"},
        SlotCase{"vuchart; dropline x='A' y=5 / dropto=x label='z';", 0, 3, N, 5, ""},
        SlotCase{"vuchart; dropline x='A' y=5 / dropto=x label='z';", 0, 4, N, 1, ""},
        SlotCase{"vuchart; dropline x='A' y=5 / dropto=x label='z';", 0, 12, M, 0, "z"},
        SlotCase{"vuchart; text x=age y=height text=name / rotate=45;", 0, 232, N, 45, ""},
        SlotCase{"vuchart; ellipseparm semimajor=2 semiminor=weight;", 0, 305, N, 2, ""},
        SlotCase{"vuchart; reg x=age y=height / clm='Mean';", 0, 45, T, 0, "Mean", -1, 0, {8}},
        SlotCase{kClmAttrs, 0, 47, M, 0, "conf", -1, 0, {46}},
        SlotCase{kClmAttrs, 0, 90, T, 0, "red", -1, 0, {46}},
        SlotCase{"vuchart; vbar sex / fillattrs=(transparency=1);", 0, 190, N, 1, ""}));

// Some numbers here are codes that share a slot with real values. logbase=e stores 1 while
// logbase=10 stores 10, and fillaspect=golden stores -999 while fillaspect=1.5 stores 1.5, so a
// reader must check for the code before using the number. The two axis tables share one set of
// position codes, top 1, bottom 2, left 3 and right 4, though each takes only some of them. In
// outerpad=(top=4 mm) the blank before the unit makes no difference: 4 goes to slot 32 and the
// unit code 4 to slot 33. The legenditem cases swap TYPE= and NAME= to show that their order is
// free.
INSTANTIATE_TEST_SUITE_P(
    AxesLegendsInset, ChartSlots,
    testing::Values(
        SlotCase{"vuchart; refline 10 / label axis=x;", 0, 33, N, 3, "", -1, 0, {3}},
        SlotCase{"vuchart; refline 10 / label='ten';", 0, 31, M, 0, "ten", -1, 0, {3}},
        SlotCase{"vuchart; xaxis type=log logbase=e label='Age (years)';", 0, 13, N, 2, ""},
        SlotCase{"vuchart; xaxis type=log logbase=e label='Age (years)';", 0, 14, N, 1, ""},
        SlotCase{"vuchart; xaxis type=log logbase=10;", 0, 14, N, 10, ""},
        SlotCase{"vuchart; xaxis type=log logbase=e label='Age (years)';", 0, 12, M, 0, "Age (years)"},
        SlotCase{"vuchart; yaxis labelpos=datacenter;", 0, 33, N, 4, ""},
        SlotCase{"vuchart; x2axis labelposition=center;", 0, 34, N, 3, ""},
        SlotCase{"vuchart; xaxis valuesformat=best6.;", 0, 21, M, 0, "best6."},
        SlotCase{"vuchart; y2axis tickvalueformat=dollar8.2;", 0, 21, M, 0, "dollar8.2"},
        SlotCase{"vuchart; xaxis display=(noticks nolabel);", 0, -1, 0, 0, "", -1, 0, {10, 13, 16}},
        SlotCase{"vuchart; yaxis display=none;", 0, -1, 0, 0, "", -1, 0, {10, 11}},
        SlotCase{"vuchart; x2axis refticks=(values);", 0, -1, 0, 0, "", -1, 0, {67, 59}},
        SlotCase{"vuchart; x2axis refticks;", 0, -1, 0, 0, "", -1, 0, {67}},
        SlotCase{"vuchart; xaxistable age / labelpos=right position=bottom;", 0, 8, N, 4, ""},
        SlotCase{"vuchart; xaxistable age / labelpos=right position=bottom;", 0, 4, N, 2, ""},
        SlotCase{"vuchart; yaxistable age / labelpos=top position=left;", 0, 8, N, 1, ""},
        SlotCase{"vuchart; yaxistable age / labelpos=top position=left;", 0, 4, N, 3, ""},
        SlotCase{"vuchart; yaxistable / label='Stat';", 0, 45, T, 0, "Stat", -1, 0, {15}},
        SlotCase{"vuchart; keylegend 'a' 'b' / position=ne across=2;", 0, 2, N, 2, ""},
        SlotCase{"vuchart; keylegend / position=northeast;", 0, 2, N, 2, ""},
        SlotCase{"vuchart; discretelegend / fillaspect=golden;", 0, 43, N, -999, ""},
        SlotCase{"vuchart; discretelegend / fillaspect=1.5;", 0, 43, N, 1.5, ""},
        SlotCase{"vuchart; discretelegend / outerpad=(top=4 mm);", 0, 32, N, 4, "", 33, 4},
        SlotCase{"vuchart; gradlegend 'p' / extractscale=scientific;", 0, 36, N, 2, "", -1, 0, {73}},
        SlotCase{"vuchart; gradlegend 'p' / extractscale=scientific;", 0, 7, T, 0, "p", -1, 0, {73}},
        SlotCase{"vuchart; legenditem type=MARKER name='m' / markerattrs=(symbol=star size=3);", 0, 1, T, 0,
                 "MARKER"},
        SlotCase{"vuchart; legenditem name='m' type=MARKER / markerattrs=(symbol=star size=3);", 0, 2, T, 0,
                 "m"},
        SlotCase{"vuchart; legenditem type=MARKER name='m' / markerattrs=(symbol=star size=3);", 0, 19, N, 3,
                 "", 20, 0},
        SlotCase{"vuchart; inset 'a' 'b' / position=sw backcolor=yellow;", 0, 2, N, 6, ""},
        SlotCase{"vuchart; inset / backcolor=yellow;", 0, 23, T, 0, "yellow"}));

// A case gives the program, the slot and then the expected numbers, texts and variables in list
// order. A TO list is expanded when it is parsed: 1 to 5 by 2, 10 becomes 1, 3, 5, 10. The range
// age--weight gives the same three variables as naming them. TIPLABEL= fills two lists that run in
// parallel: slot 218 holds the texts and slot 219 says what each one is, 1 for the quoted 'Age'
// and 2 for the variable height, so the two must keep the same length and order. Statistics are
// stored as codes for TIP= but as texts for DISPLAYSTATS=.
INSTANTIATE_TEST_SUITE_P(
    All, ChartLists,
    testing::Values(
        ListCase{"vuchart; styleattrs datacolors=(red 'light blue');", 1, {}, {"red", "light blue"}},
        ListCase{"vuchart; styleattrs datalinepatterns=(solid 3 dash);", 4, {1, 3, 20}},
        ListCase{"vuchart; styleattrs datafillpatterns=(L1 X5);", 5, {}, {"L1", "X5"}},
        ListCase{"vuchart; scatter x=age y=height / datalabel=name;", 18, {}, {}, {kName}},
        ListCase{"vuchart; scatter x=age y=height / tip=(age height weight);",
                 216,
                 {},
                 {},
                 {kAge, kHeight, kWeight}},
        ListCase{
            "vuchart; scatter x=age y=height / tip=(age--weight);", 216, {}, {}, {kAge, kHeight, kWeight}},
        ListCase{"vuchart; scatter x=age y=height / tiplabel=('Age' height);", 218, {}, {"Age", "height"}},
        ListCase{"vuchart; scatter x=age y=height / tiplabel=('Age' height);", 219, {1, 2}},
        ListCase{
            "vuchart; scatter x=age y=height / tipformat=(best6. date9.);", 217, {}, {"best6.", "date9."}},
        ListCase{"vuchart; vbox height / tip=(n mean);", 220, {2, 8}},
        ListCase{"vuchart; vbox height / displaystats=(MEAN N);", 310, {}, {"MEAN", "N"}},
        ListCase{"vuchart; vbox height / displaystats=(mean n);",
                 310,
                 {},
                 {"MEAN", "N"}},  // stored in the keyword's spelling
        ListCase{"vuchart; hbox height / category=sex;", 2, {}, {}, {kSex}},
        ListCase{"vuchart; hbox height / category=sex;", 3, {}, {}, {kHeight}},
        ListCase{"vuchart; band lower=0 y=height upper=weight;", 3, {}, {}, {kHeight}},
        ListCase{"vuchart; band lower=0 y=height upper=weight;", 4, {}, {}, {kWeight}},
        ListCase{"vuchart; heatmapparm x=age y=height colorresponse=weight;", 241, {}, {}, {kWeight}},
        ListCase{"vuchart; heatmapparm colorgroup=sex x=age y=height;", 17, {}, {}, {kSex}},
        ListCase{"vuchart; highlow y=sex high=height low=age;", 179, {}, {}, {kHeight}},
        ListCase{"vuchart; text x=age y=height text=name;", 263, {}, {}, {kName}},
        ListCase{"vuchart; waterfall category=sex response=weight / colorgroup=name;", 17, {}, {}, {kName}},
        ListCase{"vuchart; refline 1 to 5 by 2, 10 / label='a';", 6, {1, 3, 5, 10}},
        ListCase{"vuchart; refline (8 9);", 6, {8, 9}},
        ListCase{"vuchart; refline 'x' 'y';", 6, {}, {"x", "y"}},
        ListCase{"vuchart; refline 1 2 / label=('a' 'b');", 32, {}, {"a", "b"}},
        ListCase{"vuchart; xaxis values=(0 to 100 by 25);", 11, {0, 25, 50, 75, 100}},
        ListCase{"vuchart; xaxis values=('a' 'b');", 11, {}, {"a", "b"}},
        ListCase{"vuchart; yaxistable age weight;", 1, {}, {}, {kAge, kWeight}},
        ListCase{"vuchart; keylegend 'a' 'b';", 7, {}, {"a", "b"}},
        ListCase{"vuchart; inset 'a' 'b';", 8, {}, {"a", "b"}},
        ListCase{"vuchart; bubble x=age y=height size=weight / colormodel=(red blue);",
                 244,
                 {},
                 {"red", "blue"}}));

// A sign written right before the digits makes a signed number wherever a value list takes
// a number: first, after another value, after TO and BY, and in a list of numbers.
INSTANTIATE_TEST_SUITE_P(
    SignedNumbers, ChartLists,
    testing::Values(ListCase{"vuchart; refline -5 0 5;", 6, {-5, 0, 5}},
                    ListCase{"vuchart; refline 0 -5 / axis=x;", 6, {0, -5}},
                    ListCase{"vuchart; refline (-2.5 +1 -.5);", 6, {-2.5, 1, -0.5}},
                    ListCase{"vuchart; refline 5 to -5 by -5, -7;", 6, {5, 0, -5, -7}},
                    ListCase{"vuchart; refline -30 to -10 by 10;", 6, {-30, -20, -10}},
                    ListCase{"vuchart; xaxis values=(-10 to 20 by 5);", 11, {-10, -5, 0, 5, 10, 15, 20}},
                    ListCase{"vuchart; yaxis values=(100 to -100 by -100);", 11, {100, 0, -100}},
                    // the list of ranges reads its "-" marks, and signs count again after it
                    ListCase{"vuchart; yaxis ranges=(0 -10 20-30) values=(0 -5);", 11, {0, -5}}));

// A format need not have a name: a width and decimals (8.2), a width alone (5.) or a
// character format's width ($10.) are formats where the grammar takes one.
INSTANTIATE_TEST_SUITE_P(
    UnnamedFormats, ChartLists,
    testing::Values(ListCase{"vuchart; scatter x=age y=height / tip=(age height name weight)"
                             " tipformat=(8.2 5. $10. best6.);",
                             217,
                             {},
                             {"8.2", "5.", "$10.", "best6."}},
                    ListCase{"vuchart; series x=age y=height / tipformat=(12.);", 217, {}, {"12."}}));
// Where a single format is taken, its text is kept as written, including the period that ends 5.
// and $10., and the kind is SlotName even when the text could be read as a number. The
// instantiation may reuse the name UnnamedFormats because GoogleTest joins it with the suite name,
// and the suite here is a different one.
INSTANTIATE_TEST_SUITE_P(
    UnnamedFormats, ChartSlots,
    testing::Values(
        SlotCase{"vuchart; xaxis valuesformat=8.2;", 0, 21, M, 0, "8.2"},
        SlotCase{"vuchart; yaxis tickvalueformat=$10.;", 0, 21, M, 0, "$10."},
        SlotCase{"vuchart; vbarparm category=sex response=weight / seglabelformat=5.;", 0, 278, M, 0, "5."},
        SlotCase{"vuchart; vbarbasic sex / datalabelformat=6.1;", 0, 279, M, 0, "6.1"},
        // a number spelled like a format is still a number where one is taken
        SlotCase{"vuchart; scatter x=age y=height / transparency=0.5 tipformat=(4.1);", 0, 29, N, 0.5, ""}));

// SLOPE= takes a number, a numeric variable, the missing value "." or the word MISSING; both
// missing forms store the one missing value, even where a variable is called "missing".
TEST(ChartGrammar, MissingSlopeStoresTheMissingValue) {
  // The slope is returned as its bit pattern because a NaN never compares equal to itself, so two
  // missing values could not be compared as doubles. The return type is spelled out since the
  // early return gives an int. ASSERT macros cannot be used in a function that returns a value,
  // which is why the lambda uses EXPECT and returns on its own.
  auto slope_bits = [](const std::string& statement) -> std::uint64_t {
    SCOPED_TRACE(statement);
    ChartParse chart;
    // The data set has a variable named Missing, so slope=missing could be read either as that
    // variable or as the missing value. Without it the cases below would pass even if a variable
    // of that name took precedence.
    chart.host.add_data_set({"WORK.LINES", {{"Missing", true}, {"Slope", true}}});
    EXPECT_TRUE(chart.parse("vuchart data=lines; " + statement)) << chart.diagnostics();
    // A failed parse may leave no statement to read. The 0 returned then is the pattern of 0.0,
    // which is not a NaN and so cannot pass for the missing value.
    if (!chart.statement()) return 0;
    // SLOPE= has slot 4 in both lineparm and ellipseparm, so one lambda serves both statements.
    const OptionSlot& slope = chart.statement()->options[4];
    // The kind has to be a number for the missing forms as well; a slot that referred to the
    // variable instead would fail here.
    EXPECT_EQ(slope.kind, SlotNumber);
    return std::bit_cast<std::uint64_t>(slot_number(slope));
  };
  // The pattern of the period form is the reference that the other spellings are compared with.
  const std::uint64_t dot = slope_bits("lineparm x=0 y=0 slope=.;");
  // This check keeps the comparison below meaningful: if no program produced a statement, every
  // result would be 0 and all of them would agree.
  EXPECT_TRUE(std::isnan(std::bit_cast<double>(dot)));
  // The word is tried in both cases, before and after the other required options, and ahead of a
  // slash, because each position puts a different token after it.
  for (const char* statement :
       {"lineparm x=0 slope=missing y=-1;", "lineparm slope=MISSING x=0 y=0 / curvelabel;",
        "ellipseparm semimajor=2 semiminor=1 / slope=missing;",
        "ellipseparm semimajor=2 semiminor=1 / slope=.;"})
    EXPECT_EQ(slope_bits(statement), dot) << statement;
  // An ordinary negative slope keeps its value. The exact comparison is sound because -0.5 has an
  // exact binary form.
  EXPECT_EQ(std::bit_cast<double>(slope_bits("lineparm x=0 y=0 slope=-0.5;")), -0.5);
}

// A number that is not spelled like a format is none: it has an exponent or a sign, or a
// character width lacks its period.
INSTANTIATE_TEST_SUITE_P(
    NotAFormat, ChartRejects,
    testing::Values(Rejected{"vuchart; scatter x=age y=height / tipformat=(1e5);", "1e5"},
                    Rejected{"vuchart; scatter x=age y=height / tipformat=(-8.2);", "-8.2"},
                    Rejected{"vuchart; scatter x=age y=height / tipformat=(8);", "8"},
                    Rejected{"vuchart; scatter x=age y=height / tipformat=($10);", "$10"},
                    Rejected{"vuchart; xaxis valuesformat=.5;", ".5"}));
// Inside a list of ranges a "-" is never a sign, so a bound cannot follow a bound.
INSTANTIATE_TEST_SUITE_P(RangeMarks, ChartRejects,
                         testing::Values(Rejected{"vuchart; yaxis ranges=(0 - 5 -10);", ")"}));

// The second field is the token at which the parse must stop. A sign written against its digits
// belongs to that token, so the message points at -0.5 and not at 0.5. pctndec=1.5 fails for its
// fraction and not for its size, since pctndec=2 is accepted above.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ChartRejects,
    testing::Values(Rejected{"vuchart; scatter x=age y=height / transparency=1.5;", "1.5"},
                    Rejected{"vuchart; vbar sex / fillattrs=(transparency=-0.5);", "-0.5"},
                    Rejected{"vuchart pctndec=1.5;", "1.5"},
                    Rejected{"vuchart; symbolchar name=a char=alpha / scale=-1;", "-1"},
                    Rejected{"vuchart; xaxis minorcount=0;", "0"}));
// The refusal comes at the option's name, before its value is read. Most of these words are
// keywords that another statement accepts, such as lineattrs in series, noborder on the procedure
// statement and jitter in scatter. A word in a nested list is checked the same way: weight is
// taken in textattrs but not in markerattrs.
INSTANTIATE_TEST_SUITE_P(
    OtherStatementsOption, ChartRejects,
    testing::Values(Rejected{"vuchart; scatter x=age y=height / barwidth=0.5;", "barwidth"},
                    Rejected{"vuchart; scatter x=age y=height / lineattrs=(color=red);", "lineattrs"},
                    Rejected{"vuchart; scatter x=age y=height / markerattrs=(weight=bold);", "weight"},
                    Rejected{"vuchart; symbolimage name=p image='a.png' / textattrs=gtext;", "textattrs"},
                    Rejected{"vuchart; yaxistable age / x=age;", "x"},
                    Rejected{"vuchart; xaxis valueshalign=left;", "valueshalign"},
                    Rejected{"vuchart; vbar sex / nolimitcaps;", "nolimitcaps"},
                    Rejected{"vuchart; styleattrs noborder;", "noborder"},
                    Rejected{"vuchart; band x=age upper=1 lower=2 / jitter;", "jitter"}));
// A missing part is noticed only at the token that follows, so the expected token is the slash or
// semicolon that came too early. The band case with both x= and y= is the reverse: the statement
// takes one of the two, and the second is refused at its name.
INSTANTIATE_TEST_SUITE_P(MissingRequiredPart, ChartRejects,
                         testing::Values(Rejected{"vuchart; scatter x=age / transparency=0.5;", "/"},
                                         Rejected{"vuchart; band upper=1 lower=2;", ";"},
                                         Rejected{"vuchart; band x=age y=height upper=1 lower=2;", "y"},
                                         Rejected{"vuchart; symbolchar name=a;", ";"},
                                         Rejected{"vuchart; heatmapparm x=age y=height;", ";"},
                                         Rejected{"vuchart; legenditem type=fill;", ";"},
                                         Rejected{"vuchart; vbar;", ";"}));
// The option is right but the keyword is not one of its values there, so the parse stops at the
// value. Several of these are accepted elsewhere: top in yaxistable, overlay in dot, ne in
// keylegend, values in refticks, and weight under type=kernel. Adding a keyword for one statement
// must therefore not open it to its neighbors.
INSTANTIATE_TEST_SUITE_P(
    KeywordValueNotTaken, ChartRejects,
    testing::Values(Rejected{"vuchart; xaxistable / labelpos=top;", "top"},
                    Rejected{"vuchart; hbar sex / groupdisplay=overlay;", "overlay"},
                    Rejected{"vuchart; gradlegend / position=ne;", "ne"},
                    Rejected{"vuchart uniform=none;", "none"}, Rejected{"vuchart pctlevel=cell;", "cell"},
                    Rejected{"vuchart; density height / type=normal(weight=quadratic);", "weight"},
                    Rejected{"vuchart; xaxis display=(values);", "values"}));

// A role of one variable takes a name or a name literal; a list name, a range or a prefix
// is a syntax error at its first token.
INSTANTIATE_TEST_SUITE_P(ListInASingleVariableRole, ChartRejects,
                         testing::Values(Rejected{"vuchart; vbar _character_;", "_character_"},
                                         Rejected{"vuchart; histogram _numeric_;", "_numeric_"},
                                         Rejected{"vuchart; scatter x=_numeric_ y=height;", "_numeric_"},
                                         Rejected{"vuchart; scatter x=age y=_all_;", "_all_"},
                                         Rejected{"vuchart; scatter x=age y=age-height;", "-"},
                                         Rejected{"vuchart; scatter x=age y=age--height;", "-"},
                                         Rejected{"vuchart; density height:;", ":"},
                                         Rejected{"vuchart; vbar sex / response=_numeric_;", "_numeric_"},
                                         Rejected{"vuchart; scatter x=age y=height / group=_character_;",
                                                  "_character_"}));

}  // namespace
