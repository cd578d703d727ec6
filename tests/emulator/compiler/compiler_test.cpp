/*
 * Compiles whole template texts and checks what comes back. The texts go through compile_ok, which
 * yields a Template with its name, its declared dynamics and a graph statement whose children nest
 * as the blocks in the text do. The checks walk that tree by position: items stand before the '/',
 * options after it, and both carry values with a kind, a text and, where it applies, a number, a
 * unit or entries of their own. Several tests also compare dump, the tree written back as text,
 * which shows losses that single lookups miss. One test asks the language table for its own
 * contradictions. The tests share no changeable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "compiler/template_compiler.h"
#include "tests/emulator/compiler/compile_ok.h"
#include "tests/emulator/compiler/refused_cases.h"

namespace emu {
namespace {

// ---- valid templates, written as the writers assemble them ----

TEST(CompileValid, SingleScatterPlotGivesNameSettingsAndTree) {
  const Template t = compile_ok(
      "define statgraph vuchart;begingraph / collation=binary;layout overlay;"
      "ScatterPlot X=Height Y=Weight / subpixel=off;endlayout;endgraph;end;");
  EXPECT_EQ(t.name, "vuchart");
  // The text writes this setting in lower case and the lookup asks for it in upper case, so names
  // are matched without regard to case. The lookup gives a pointer, so it is asserted before the
  // lines that read through it.
  ASSERT_NE(t.setting("COLLATION"), nullptr);
  EXPECT_EQ(t.setting("collation")->value.kind, ValueKind::Name);
  EXPECT_EQ(t.setting("collation")->value.text, "binary");
  // Sizes are asserted rather than expected: a failed ASSERT leaves the test, while going on would
  // index past the end of the children. The same order, size first and index after, holds further
  // down.
  ASSERT_EQ(t.graph.children.size(), 1u);
  const Statement& overlay = t.graph.children[0];
  EXPECT_TRUE(overlay.is("layout"));
  EXPECT_EQ(overlay.kind, "overlay");
  // There is no '/' in this layout statement. A '/' with nothing after it is a different case and
  // does set has_options, as the title "Plain" shows further down.
  EXPECT_FALSE(overlay.has_options);
  ASSERT_EQ(overlay.children.size(), 1u);
  const Statement& scatter = overlay.children[0];
  EXPECT_TRUE(scatter.is("scatterplot"));
  ASSERT_EQ(scatter.items.size(), 2u);
  EXPECT_EQ(scatter.items[0].name, "X");
  EXPECT_EQ(scatter.items[0].value.text, "Height");
  ASSERT_NE(scatter.find("subpixel"), nullptr);
  EXPECT_EQ(scatter.find("subpixel")->value.text, "off");

  // The dump indents two blanks per level, drops the semicolons and keeps the case in which the
  // text wrote ScatterPlot, X and Height. A change in any of these breaks the dump comparisons of
  // the other tests too.
  EXPECT_EQ(dump(t),
            "define statgraph vuchart\n"
            "  begingraph / collation=binary\n"
            "    layout overlay\n"
            "      ScatterPlot X=Height Y=Weight / subpixel=off\n"
            "    endlayout\n"
            "  endgraph\n"
            "end\n");
}

TEST(CompileValid, ByRunDeclaresAndReferencesDynamics) {
  const Template t = compile_ok(
      "define statgraph vuchart;dynamic _NEGATIVE_;dynamic _ticklist_;dynamic __BYLINE__;"
      "dynamic __VIEWMIN__ __VIEWMAX__;dynamic __VIEWMIN2__ __VIEWMAX2__;"
      "dynamic _NBINS_ _BINSTART_ _BINWIDTH_;dynamic TITLE1 TITLE2_1;"
      "begingraph / collation=binary subpixel=on dataColors=( CXFF0000 CX0000FF );"
      "EntryTitle TITLE1;"
      "EntryTitle halign=left \"Region \" TITLE2_1 / textattrs=(size=GraphLabelText:fontsize);"
      "EntryTitle __BYLINE__ / textattrs=(size=GraphLabelText:fontsize);"
      "layout overlay / xaxisopts=(type=discrete discreteopts=( TickValueFitPolicy=SplitRotate "
      "tickValueList=_ticklist_ ) ) yaxisopts=(type=linear linearopts=( viewmin=__VIEWMIN__ "
      "viewmax=__VIEWMAX__ ));"
      "BarChartParm X=TITLE1 Y='Sales Q1'n / primary=true;"
      "Histogram Height / dataTransparency=1 binaxis=false nbins=_nbins_ binstart=_binstart_ "
      "binwidth=_binwidth_;"
      "endlayout;endgraph;end;");
  // One dynamic statement may declare several names, so the seven statements give 12 dynamics:
  // three from the first three, two and two from the view limits, three for the bins and two
  // titles. They keep the order of declaration, which puts TITLE2_1 at index 11.
  ASSERT_EQ(t.dynamics.size(), 12u);
  EXPECT_EQ(t.dynamics[0].name, "_NEGATIVE_");
  EXPECT_EQ(t.dynamics[11].name, "TITLE2_1");
  EXPECT_TRUE(t.declares("__byline__"));
  EXPECT_FALSE(t.declares("_offsetmin_"));

  // The lookup spells the name in lower case although the text has dataColors. Its value is a
  // parenthesised list, so the two colour codes are entries of the value and not settings of their
  // own.
  const Entry* colors = t.setting("datacolors");
  ASSERT_NE(colors, nullptr);
  ASSERT_EQ(colors->value.kind, ValueKind::List);
  ASSERT_EQ(colors->value.entries.size(), 2u);
  EXPECT_EQ(colors->value.entries[1].value.kind, ValueKind::Color);

  const auto& body = t.graph.children;
  ASSERT_EQ(body.size(), 4u);
  EXPECT_EQ(body[0].items[0].value.kind, ValueKind::Dynamic);
  // The three items are halign=left, the text and the dynamic: a named attribute before the '/'
  // takes a place in items just as the pieces do. The text keeps its trailing blank, which
  // separates "Region " from the value that follows it.
  ASSERT_EQ(body[1].items.size(), 3u);
  EXPECT_EQ(body[1].items[1].value.kind, ValueKind::String);
  EXPECT_EQ(body[1].items[1].value.text, "Region ");
  EXPECT_EQ(body[1].items[2].value.kind, ValueKind::Dynamic);
  // The name with a colon is one value, not two. The list follows the '/', so find reaches it
  // among the options, while the checks above go through items.
  EXPECT_EQ(body[1].find("textattrs")->value.entries[0].value.text, "GraphLabelText:fontsize");

  const Statement& overlay = body[3];
  // Nested lists are entries of entries. Entry 0 of xaxisopts is type=discrete and entry 1 is
  // discreteopts, whose own entry 0 is TickValueFitPolicy and entry 1 is tickValueList.
  const Value& discrete = overlay.find("xaxisopts")->value.entries[1].value;
  EXPECT_EQ(discrete.entries[1].name, "tickValueList");
  EXPECT_EQ(discrete.entries[1].value.kind, ValueKind::Dynamic);
  // a column that shares its name with a dynamic stays a column
  EXPECT_EQ(overlay.children[0].find("X")->value.kind, ValueKind::Name);
  // The quotes and the n after them make the value a name literal. Its text holds the name alone,
  // so the kind is what tells it from a plain name or a quoted string.
  EXPECT_EQ(overlay.children[0].find("Y")->value.kind, ValueKind::NameLiteral);
  EXPECT_EQ(overlay.children[0].find("Y")->value.text, "Sales Q1");
  // declared in upper case, referenced in lower case
  EXPECT_EQ(overlay.children[1].find("nbins")->value.kind, ValueKind::Dynamic);
  // Height stands alone before the '/', and no dynamic of that name is declared, so it is a plain
  // name. The nbins value above differs only in that _NBINS_ was declared.
  EXPECT_EQ(overlay.children[1].items[0].value.kind, ValueKind::Name);
}

TEST(CompileValid, TitlesWithAttributesAndEscapedText) {
  const Template t = compile_ok(
      "define statgraph vuchart;begingraph / collation=binary;"
      "EntryTitle halign=left textattrs=( family=\"Arial\" color=CX0A00FF weight=bold) "
      "\"Sales (*ESC*){unicode '0025'x} (*ESC*){unicode '0026'x} Costs\" / "
      "textattrs=(size=GraphLabelText:fontsize) border=true borderattrs=(thickness=2) pad=1pct "
      "halignCenter=Graph;"
      "EntryTitle \"Plain\" /;"
      "EntryFootnote halign=right \"Source\" / pad=(bottom=2.7pct);"
      "layout overlay;endlayout;endgraph;end;");
  const auto& body = t.graph.children;
  ASSERT_EQ(body.size(), 4u);
  // Index 2 is the text, because halign=left and the textattrs list before it are items 0 and 1.
  const Value& text = body[0].items[2].value;
  EXPECT_EQ(text.kind, ValueKind::String);
  // The tree keeps the text as written, escapes included, and unescape_template_string resolves
  // them afterwards. The hexadecimal code 0025 is '%' and 0026 is '&', so the two escapes with the
  // blanks around them give "Sales % & Costs".
  EXPECT_EQ(unescape_template_string(text.text), "Sales % & Costs");
  EXPECT_EQ(body[0].items[1].value.entries[0].value.text, "Arial");
  // The title "Plain" ends in a '/' with nothing behind it. That is accepted, and the tree still
  // records that the '/' was there, so the flag cannot be worked out from the options being empty.
  EXPECT_TRUE(body[1].has_options);
  EXPECT_TRUE(body[1].options.empty());
  const Value& pad = body[2].find("pad")->value;
  ASSERT_EQ(pad.kind, ValueKind::List);
  EXPECT_EQ(pad.entries[0].name, "bottom");
  // A number with a unit written against it is split: 2.7pct becomes the number 2.7 and the unit
  // "pct". Code that reads only the number would take percent and pixels for the same measure.
  EXPECT_DOUBLE_EQ(pad.entries[0].value.number, 2.7);
  EXPECT_EQ(pad.entries[0].value.unit, "pct");
}

TEST(CompileValid, OutsideLegendsAndAxisTableLattice) {
  const Template t = compile_ok(
      "define statgraph vuchart;begingraph / collation=binary;"
      "layout gridded / rowgutter=5;"
      "layout lattice / columnweights=preferred rowweights=preferred columndatarange=union "
      "rowdatarange=union columns=3;"
      "discretelegend \"_placeholder_\" / border=false;"
      " Layout Overlay / xaxisopts=(display=none) ; AxisTable Value=Count X=Region / display=(values); "
      "endlayout;"
      "discretelegend \"_placeholder_\" / border=false;"
      " Layout Overlay / ; AxisTable Value=N Y=Region; endlayout;"
      "layout overlay / cycleattrs=true walldisplay=(fill) WallColor=CXF0F0F0 aspectRatio=0.75;"
      "SeriesPlot X=Date Y=Price / Group=eval(sort(Firm, RETAIN=ALL)) lineattrs=GraphData1( color=CX123456) "
      "rolename=( _tipvar1_=  a _tipvar2_=  b) tip=( _tipvar1_ _tipvar2_) "
      "tipformat=( _tipvar1_=best8. _tipvar2_=$char20.) LineThicknessResponse=eval(ifn(w>0,f,.));"
      "Layout Gridded / Border=false autoAlign=(TopLeft TopRight BottomRight BottomLeft Bottom Top Right "
      "Left);"
      "Layout Gridded / columns=2 columngutter=5;"
      "Entry halign=left \"N\" / textattrs=GraphValueText;"
      "Entry halign=right \"25\" / textattrs=GraphValueText(family=GraphUnicodeText:FontFamily);"
      "endlayout;endlayout;"
      "endlayout;"
      " Layout Overlay / ; AxisTable Value=M Y=Region; endlayout;"
      "endlayout;"
      "DiscreteLegend \"P1\" \"P2\" / Location=Outside across=1 title=\"Firms\";"
      "endlayout;"
      "EntryFootnote \"x\";"
      "endgraph;end;");
  const auto& outer = t.graph.children;
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_EQ(outer[0].kind, "gridded");
  ASSERT_EQ(outer[0].children.size(), 2u);
  const Statement& lattice = outer[0].children[0];
  EXPECT_EQ(lattice.kind, "lattice");
  EXPECT_EQ(lattice.find("columns")->value.number, 3);
  // The six children are two legends and four overlays in the order written: legend, overlay,
  // legend, overlay, then the overlay with the series plot at index 4 and one more overlay. A cell
  // added in front of it moves that index.
  ASSERT_EQ(lattice.children.size(), 6u);
  const Statement& overlay = lattice.children[4];
  ASSERT_EQ(overlay.children.size(), 2u);
  const Value& group = overlay.children[0].find("group")->value;
  ASSERT_EQ(group.kind, ValueKind::Call);
  // An expression is written back from its tokens, not copied from the text. The dump sets blanks
  // around commas and operators, so "Firm, RETAIN=ALL" comes back as "Firm , RETAIN=ALL" and w>0
  // as "w > 0", with the meaning unchanged.
  EXPECT_EQ(dump(group), "eval(sort(Firm , RETAIN=ALL))");
  EXPECT_EQ(dump(overlay.children[0].find("lineattrs")->value), "GraphData1(color=CX123456)");
  // The period that ends a format belongs to its value and must not be lost or read as the end of
  // a number. The doubled blanks in rolename and the blank inside the parenthesis of lineattrs
  // carry no meaning and are gone from the tree.
  EXPECT_EQ(dump(overlay.children[0].find("tipformat")->value), "(_tipvar1_=best8. _tipvar2_=$char20.)");
  EXPECT_EQ(dump(overlay.children[0].find("LineThicknessResponse")->value), "eval(ifn(w > 0 , f , .))");
  const Statement& inset = overlay.children[1];
  // The inset is a gridded layout whose single child is another gridded layout, and the two
  // entries hang from the inner one. Each endlayout closes the innermost open layout.
  ASSERT_EQ(inset.children.size(), 1u);
  EXPECT_EQ(inset.children[0].children.size(), 2u);
  const Statement& legend = outer[0].children[1];
  ASSERT_EQ(legend.items.size(), 2u);
  EXPECT_EQ(legend.items[1].value.text, "P2");
}

TEST(CompileValid, PanelLayoutWithPrototypeAndSidebar) {
  const Template t = compile_ok(
      "define statgraph vumatrix;dynamic _xviewmin_ _xviewmax_ _yviewmin_ _yviewmax_;"
      "dynamic _x2viewmin_ _x2viewmax_ _y2viewmin_ _y2viewmax_;dynamic _panelnumber_ __byline__;"
      "dynamic _offsetmin_ _offsetmax_;dynamic _ticklist_;"
      "begingraph / collation=binary designwidth=640 designheight=640;"
      "layout datapanel classvars=( A B) / sortorder=(_cls_1=DescendingFormatted _cls_2=_InternalData ) "
      "rolename=(_cls_1=A _cls_2=B ) sparse=false includeMissingClass=true rowDataRange=unionall "
      "columnDataRange=unionall panelNumber=_panelnumber_ cellHeightMin=2px cellWidthMin=2px "
      "start=TopLeft columns=2 rows=2 rowaxisopts=(linearopts=( viewmin=_yviewmin_ viewmax=_yviewmax_)) "
      "columnaxisopts=(type=discrete discreteopts=(tickValueList=_ticklist_ tickValueListPolicy=Union) "
      "offsetmin=_offsetmin_ offsetmax=_offsetmax_);"
      "layout prototype / __VUPROC cycleattrs=true wallDisplay=(fill outline);"
      "BarChartParm X=Type Y='_SUM1_Sales_'n / ;"
      "endlayout;"
      " Sidebar / align=right; ContinuousLegend \"P1\" / orient=horizontal title=\"Mean\"; EndSideBar;"
      "endlayout;endgraph;end;");
  EXPECT_EQ(t.name, "vumatrix");
  const Statement& panel = t.graph.children.at(0);
  EXPECT_EQ(panel.kind, "datapanel");
  // classvars stands before the '/' and is therefore item 0, unlike the options of the same
  // layout. The blank after the opening parenthesis does not survive in the dump.
  EXPECT_EQ(dump(panel.items[0].value), "(A B)");
  EXPECT_EQ(panel.find("panelNumber")->value.kind, ValueKind::Dynamic);
  EXPECT_EQ(panel.find("cellHeightMin")->value.unit, "px");
  ASSERT_EQ(panel.children.size(), 2u);
  const Statement& prototype = panel.children[0];
  EXPECT_EQ(prototype.kind, "prototype");
  EXPECT_EQ(prototype.options[0].name, "__VUPROC");
  // __VUPROC stands after the '/' as a bare word without '='. It is kept as an option with a name
  // and a value of kind None, so code that walks the options must not expect each of them to have
  // a value.
  EXPECT_EQ(prototype.options[0].value.kind, ValueKind::None);
  // The sidebar is a block, so it counts as the second child of the panel and holds its legend
  // itself. It is opened as Sidebar and closed as EndSideBar: closing words are matched without
  // regard to case.
  EXPECT_TRUE(panel.children[1].is("Sidebar"));
  EXPECT_EQ(panel.children[1].children.size(), 1u);
}

TEST(CompileValid, AttributeMapsSymbolsBandsAndAnnotation) {
  const Template t = compile_ok(
      "define statgraph vuchart;begingraph / collation=binary;"
      "DiscreteAttrVar attrvar=ID1_SEX var=SEX attrmap=\"__ATTRMAP__ID1\";"
      "DiscreteAttrMap name=\"__ATTRMAP__ID1\" / discreteLegendEntryPolicy=attrmap ignoreCase=true;"
      "Value \"F\" / markerattrs=GraphData1(color=CXFF0000) lineattrs=( pattern=2);"
      "Value Other / fillattrs=( color=CX808080);"
      "Value \" \" \".\" / markerattrs=( symbol=circle);"
      "EndDiscreteAttrMap;"
      "DiscreteAttrMap name=\"__ATTRMAP__\" / autocycleattrs=1;Value \"a\";Value \"b\";EndDiscreteAttrMap;"
      "RangeAttrVar attrvar=R_X var=X attrmap=\"__RATTRMAP__R\";"
      "RangeAttrMap name=\"__RATTRMAP__R\";"
      "Range 0<-10 / rangeColor=red;Range min -<max / rangecolormodel=(red blue );"
      "Range -3--1e+06 /;Range Other / rangeColor=gray;"
      "EndRangeAttrMap;"
      "SymbolChar char='03B1'x NAME=ALPHA / hOffset=-0.5 textattrs=GraphValueText( Family=\"Arial\");"
      "SymbolImage image=\"logo.png\" NAME=LOGO / ;"
      "LegendItem TYPE=MARKER NAME=\"A\" / Markerattrs=( Color=CXFF0000 Symbol=CIRCLE Size=8px);"
      "layout overlay;"
      "InnerMargin / align=top; BlockPlot X=Date Block=Phase / display=(fill outline values); EndInnerMargin;"
      "RegressionPlot X=Height Y=Weight / clm=\"MODELBAND\" name=\"Fit\";"
      "ModelBand \"MODELBAND\" / display=(outline) OutLineAttrs=GraphPredictionLimits LegendLabel=\"95% "
      "Limits\";"
      "ReferenceLine x=1 / clip=true;ReferenceLine y= \"A\" / clip=false yaxis=y2 CURVELABEL=\"\";"
      "Dropline X=5 Y=10 / dropto=x;"
      "DrawText TEXTATTRS=( COLOR=red) \"H\" {sub '2'} \"O\" / X=50 Y=50 DRAWSPACE=GRAPHPERCENT;"
      " BeginPolygon X=10 Y=10 / DRAWSPACE=DATAVALUE; Draw X=20 Y=10 /; Draw X=15 Y=20 /;EndPolygon;"
      " BeginPolyline X=1 Y=1 /;EndPolyline; Draw X=1 Y=2 /;"
      " DrawImage \"logo.png\" / X=1 Y=1; DrawText ' ' / X=1;"
      " DrawLine X1=0 Y1=0 X2=1 Y2=1 / lineAttrs=(COLOR=blue); DrawArrow X1=0 Y1=0 X2=1 Y2=1 /;"
      " DrawRectangle X=1 Y=1 WIDTH=2 HEIGHT=3 / DISPLAY=(FILL); DrawOval X=1 Y=1 WIDTH=2 HEIGHT=3 /;"
      "endlayout;endgraph;end;");
  const auto& body = t.graph.children;
  ASSERT_EQ(body.size(), 9u);
  // The map has three Value rows. The last one lists two texts, " " and ".", which are two items
  // of one row and not two rows.
  EXPECT_EQ(body[1].children.size(), 3u);
  EXPECT_EQ(body[1].children[2].items.size(), 2u);
  const Statement& range_map = body[4];
  ASSERT_EQ(range_map.children.size(), 4u);
  // A '<' leaves out the end it is written next to. In 0<-10 it stands before the dash, so the low
  // end 0 is excluded and 10 is included; in min -<max it stands after the dash and excludes the
  // high end.
  const RangeSpec& first = *range_map.children[0].range;
  EXPECT_DOUBLE_EQ(first.low.number, 0);
  EXPECT_TRUE(first.exclude_low);
  EXPECT_FALSE(first.exclude_high);
  EXPECT_DOUBLE_EQ(first.high.number, 10);
  const RangeSpec& words = *range_map.children[1].range;
  EXPECT_EQ(words.low.text, "min");
  EXPECT_TRUE(words.exclude_high);
  EXPECT_EQ(words.high.text, "max");
  // Dashes serve as sign and as separator. In -3--1e+06 the first is the sign of 3, the second
  // parts the ends and the third is the sign of 1e+06, which gives -3 and -1000000. The parser
  // does not demand that the low end be the smaller one.
  const RangeSpec& negative = *range_map.children[2].range;
  EXPECT_DOUBLE_EQ(negative.low.number, -3);
  EXPECT_DOUBLE_EQ(negative.high.number, -1e6);
  // The row for everything else has no ends, so it carries its word in whole_row_word. The word
  // keeps the case of the text.
  EXPECT_EQ(range_map.children[3].range->whole_row_word, "Other");
  EXPECT_EQ(body[5].find("char")->value.kind, ValueKind::HexLiteral);
  EXPECT_DOUBLE_EQ(body[5].find("hOffset")->value.number, -0.5);
  const Statement& overlay = body[8];
  EXPECT_TRUE(overlay.children[0].is("InnerMargin"));
  EXPECT_EQ(overlay.children[0].children.size(), 1u);
  const Statement& draw_text = overlay.children[6];
  // The text attributes, "H", the function in braces and "O" are four items. The function sits
  // between the pieces it was written between, since the order of items is the order of the
  // finished text.
  ASSERT_EQ(draw_text.items.size(), 4u);
  EXPECT_EQ(draw_text.items[2].value.kind, ValueKind::Function);
  EXPECT_EQ(overlay.children[7].children.size(), 2u);

  // Ranges come back without inner blanks, so "min -<max" is written "min-<max", while 1e+06 keeps
  // the spelling of the text. The third row keeps its bare '/'.
  EXPECT_EQ(dump(range_map),
            "RangeAttrMap name=\"__RATTRMAP__R\"\n"
            "  Range 0<-10 / rangeColor=red\n"
            "  Range min-<max / rangecolormodel=(red blue)\n"
            "  Range -3--1e+06 /\n"
            "  Range Other / rangeColor=gray\n"
            "EndRangeAttrMap\n");
}

TEST(CompileValid, EmptyStatementsAndLineBreaksAreAccepted) {
  const Template t = compile_ok(
      ";;define statgraph t;;\n"
      "  dynamic d;\n"
      "begingraph;;\n"
      "  layout overlay;;\n"
      "  endlayout;\n"
      "ENDGRAPH;\n"
      "END;;\n");
  EXPECT_EQ(t.name, "t");
  // Empty statements leave no trace in the tree, before the definition, inside it or after it.
  // ENDGRAPH and END come back in lower case, so for these closing words the dump does not keep
  // the text's spelling.
  EXPECT_EQ(dump(t),
            "define statgraph t\n"
            "  dynamic d\n"
            "  begingraph\n"
            "    layout overlay\n"
            "    endlayout\n"
            "  endgraph\n"
            "end\n");
}

TEST(CompileValid, DensityDistributionsTakeTheirOwnOptionList) {
  const Template t = compile_ok(
      "define statgraph t; begingraph; layout overlay;"
      " DensityPlot Height / normal( mu=1 sigma=2) name=\"d1\";"
      " DensityPlot Height / kernel( c=0.5);"
      " endlayout; endgraph; end;");
  const Statement& normal = t.graph.children.at(0).children.at(0);
  // The distribution with its parameters is one option and name="d1" the second. The parameters mu
  // and sigma are entries of the call and do not mix with the options of the plot.
  ASSERT_EQ(normal.options.size(), 2u);
  EXPECT_EQ(normal.options[0].name, "normal");
  EXPECT_EQ(normal.options[0].value.kind, ValueKind::Call);
  ASSERT_EQ(normal.options[0].value.entries.size(), 2u);
  EXPECT_EQ(normal.options[0].value.entries[1].name, "sigma");
  EXPECT_EQ(t.graph.children.at(0).children.at(1).options.at(0).name, "kernel");
}

TEST(CompileValid, DumpShowsDynamicReferencesAndQuotedValues) {
  const Template t = compile_ok(
      "define statgraph t;dynamic TITLE1;begingraph;EntryTitle TITLE1;"
      "layout overlay;ScatterPlot X='O''Brien'n Y=b / markerattrs=(size=5pt) legendlabel='it''s';"
      "endlayout;endgraph;end;");
  // A '$' marks a reference to a dynamic, while the declaration is written without it. Quoted
  // values get back the quote they were written with, and a quote inside the text is doubled
  // again, so 'it''s' survives the way through the tree.
  EXPECT_EQ(dump(t),
            "define statgraph t\n"
            "  dynamic TITLE1\n"
            "  begingraph\n"
            "    EntryTitle $TITLE1\n"
            "    layout overlay\n"
            "      ScatterPlot X='O''Brien'n Y=b / markerattrs=(size=5pt) legendlabel='it''s'\n"
            "    endlayout\n"
            "  endgraph\n"
            "end\n");
}

// ---- names and the missing value ----

TEST(CompileNames, PlainNamesAndNameLiteralsStandWhereNamesDo) {
  const Template t = compile_ok(
      "define statgraph t;dynamic 'by line'n _ticklist_;begingraph;"
      "EntryTitle 'by line'n;"
      "DiscreteAttrVar attrvar=ID1_BODY_MASS var='body mass'n attrmap=\"__ATTRMAP__ID1\";"
      "layout datapanel classvars=( A 'b c'n) / rolename=(_cls_1=A _cls_2='b c'n) "
      "columnaxisopts=(discreteopts=(tickValueList=_ticklist_));"
      "layout prototype / __VUPROC;"
      "ScatterPlot X='body mass'n Y=Height_2 / group='O''Brien'n primary=true "
      "rolename=(_tipvar1_='a-b'n) tip=(_tipvar1_ Height_2) markerattrs=(size=GraphDataDefault:markersize) "
      "tipformat=(_tipvar1_=best8.);"
      "Histogram 'body mass'n / binaxis=false;"
      "TextPlot X=a Y=b text='label text'n / position=TopRight;"
      "HighLowPlot X=a High=h Low='low value'n / highCap=serif lowCap='cap shape'n;"
      "SeriesPlot X=a Y=b / Group=eval(sort('my var'n, RETAIN=ALL));"
      "ReferenceLine x=5 / curvelabel=\"five\";"
      "endlayout;endlayout;endgraph;end;");
  ASSERT_EQ(t.dynamics.size(), 2u);
  // The declared name is stored without quotes and n, and the title's 'by line'n is matched
  // against that stored form. This makes it a dynamic, whereas 'body mass'n below is declared
  // nowhere and stays a name literal.
  EXPECT_EQ(t.dynamics[0].name, "by line");
  EXPECT_EQ(t.graph.children[0].items[0].value.kind, ValueKind::Dynamic);
  EXPECT_EQ(t.graph.children[1].find("var")->value.kind, ValueKind::NameLiteral);
  const Statement& prototype = t.graph.children[2].children[0];
  const Statement& scatter = prototype.children[0];
  EXPECT_EQ(scatter.find("X")->value.text, "body mass");
  // The doubled quote stands for one, so the text in the tree is O'Brien. Code that writes the
  // name out again has to double it, as dump does.
  EXPECT_EQ(scatter.find("group")->value.text, "O'Brien");
  EXPECT_EQ(dump(scatter.find("rolename")->value), "(_tipvar1_='a-b'n)");
  EXPECT_EQ(prototype.children[1].items[0].value.kind, ValueKind::NameLiteral);
}

TEST(CompileNames, MissingValueStandsWhereANumberDoes) {
  const Template t = compile_ok(
      "define statgraph t;begingraph;layout overlay;"
      "LineParm X=0 Y=. slope=. / extend=true;"
      "ReferenceLine x=. / clip=true;"
      "ScatterPlot X=a Y=b / freq=eval(ifn(w>0,f,.));"
      "TextPlot X=a Y=b text=c / pad=(bottom=.);"
      "endlayout;endgraph;end;");
  const Statement& overlay = t.graph.children[0];
  const Value& slope = overlay.children[0].find("slope")->value;
  EXPECT_EQ(slope.kind, ValueKind::Number);
  EXPECT_TRUE(slope.is_missing());
  // The missing value is stored as a number that is not a number. NaN is unequal even to itself,
  // so comparing it with EXPECT_EQ would fail; is_missing or std::isnan must be asked instead.
  EXPECT_TRUE(std::isnan(slope.number));
  EXPECT_TRUE(overlay.children[0].find("Y")->value.is_missing());
  EXPECT_FALSE(overlay.children[0].find("X")->value.is_missing());
  EXPECT_TRUE(overlay.children[1].find("x")->value.is_missing());
  EXPECT_TRUE(overlay.children[3].find("pad")->value.entries[0].value.is_missing());
  EXPECT_EQ(dump(overlay.children[0]), "LineParm X=0 Y=. slope=. / extend=true\n");
  // Inside an expression the period is a token of its own and is written back as such, here as the
  // last argument of ifn.
  EXPECT_EQ(dump(overlay.children[2].find("freq")->value), "eval(ifn(w > 0 , f , .))");
}

TEST(CompileLanguage, TableIsConsistent) {
  const std::vector<std::string> problems = language_table_problems();
  // Each problem becomes a failure of its own, so one run lists them all. An empty vector passes.
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

// An axis's options written as several lists are one list: member lists of one name join,
// of a plain option given twice the later one holds; values standing alone are never joined.
TEST(CompileLanguage, RepeatedOptionListsAreJoined) {
  const Template t = compile_ok(
      "define statgraph t;dynamic _ticklist_ _yviewmin_;begingraph;"
      "layout overlay / xaxisopts=(display=all) yaxisopts=(labelFitPolicy=Split) "
      "yaxisopts=(type=linear linearopts=(Integer=true)) xaxisopts=(display=none) "
      "yaxisopts=(linearopts=(viewmin=0) type=log);"
      "ScatterPlot X=a Y=b / primary=true primary=true;"
      "endlayout;"
      "layout datapanel classvars=(c) / rowAxisOpts=(discreteOpts=(sortOrder=_InternalData) "
      "discreteopts=(tickvaluefitpolicy=SplitRotate) display=all discreteOpts=(tickValueList=_ticklist_)) "
      "rowaxisopts=(linearopts=(viewmin=_yviewmin_));"
      "layout prototype;Entry \"a\" \"a\";endlayout;endlayout;"
      "endgraph;end;");
  // The three yaxisopts lists end up in the place of the first. type is linear in the second and
  // log in the third, so log holds but stays where type first appeared, before linearopts, which
  // collects Integer=true and then viewmin=0. The repeated primary=true leaves one entry.
  EXPECT_EQ(dump(t.graph.children.at(0), 0),
            "layout overlay / xaxisopts=(display=none) yaxisopts=(labelFitPolicy=Split type=log "
            "linearopts=(Integer=true viewmin=0))\n"
            "  ScatterPlot X=a Y=b / primary=true\n"
            "endlayout\n");
  const Statement& panel = t.graph.children.at(1);
  // rowAxisOpts and rowaxisopts count as one name, so one option remains. Inside it the three
  // discreteOpts lists join in the place and spelling of the first, before display=all, although
  // that option was written between them.
  ASSERT_EQ(panel.options.size(), 1u);
  EXPECT_EQ(
      dump(panel.options[0].value),
      "(discreteOpts=(sortOrder=_InternalData tickvaluefitpolicy=SplitRotate tickValueList=$_ticklist_) "
      "display=all linearopts=(viewmin=$_yviewmin_))");
  // The two equal texts of the entry are both kept. Dropping one as a repetition would change what
  // is drawn.
  EXPECT_EQ(panel.children.at(0).children.at(0).items.size(), 2u);
}

// Long lists and long runs of statements keep every value in order: the tokens read are
// forgotten as the parse passes them.
TEST(CompileValid, LongListsKeepEveryValue) {
  std::string text =
      "define statgraph t;begingraph;layout overlay / yaxisopts=(type=linear "
      "linearopts=(tickvaluelist=(";
  // A blank follows each number and keeps neighbours apart, otherwise 1 and 2 would be read as 12.
  for (int i = 1; i <= 20000; ++i) text += std::to_string(i) + " ";
  text += ")));";
  for (int i = 1; i <= 3000; ++i) text += "ReferenceLine y=" + std::to_string(i) + " / clip=true;";
  text += "endlayout;endgraph;end;";
  const Template t = compile_ok(text);
  const Statement& overlay = t.graph.children.at(0);
  const Entries& axis = overlay.find("yaxisopts")->value.entries;
  ASSERT_EQ(axis.size(), 2u);
  // Entry 0 of the axis list is type and entry 1 is linearopts, whose first entry holds the
  // numbers. Values start at 1 and indexes at 0, so index 9999 must hold 10000; a lost or repeated
  // value in front of it would shift that.
  const Entries& ticks = axis[1].value.entries.at(0).value.entries;
  ASSERT_EQ(ticks.size(), 20000u);
  EXPECT_EQ(ticks.front().value.text, "1");
  EXPECT_EQ(ticks[9999].value.number, 10000);
  EXPECT_EQ(ticks.back().value.text, "20000");
  ASSERT_EQ(overlay.children.size(), 3000u);
  EXPECT_EQ(dump(overlay.children.back()), "ReferenceLine y=3000 / clip=true\n");
}

// Many statements carry equal options, and the tree keeps those once; options that differ in
// any part of a value (its text, unit, quote, kind or list) stay apart.
TEST(CompileValid, NearlyEqualOptionsStayApart) {
  // Neighbours differ in one respect only: .5 and 0.5 are the same number in another spelling, "a"
  // and 'a' the same text in another quote. The last case repeats two options that also occur
  // alone, so a shared list must not stand in for a part of it.
  const std::vector<std::string> options = {
      "clip=true",
      "clip=false",
      "clip=TRUE",
      "DataTransparency=0.5",
      "DataTransparency=.5",
      "DataTransparency=.",
      "CurveLabel=\"a\"",
      "CurveLabel='a'",
      "CurveLabel=a",
      "CurveLabel='a'n",
      "lineattrs=(thickness=1px)",
      "lineattrs=(thickness=1pt)",
      "lineattrs=(thickness=1)",
      "lineattrs=GraphData1(thickness=1px)",
      "clip=true lineattrs=(thickness=1px)",
  };
  std::string text = kHead;
  for (int round = 0; round < 2; ++round)  // the second round meets what the first stored
    for (const std::string& option : options) text += "ReferenceLine y=1 / " + option + ";\n";
  text += kTail;
  const Template t = compile_ok(text);
  const Statements& lines = t.graph.children.at(0).children;
  ASSERT_EQ(lines.size(), 2 * options.size());
  // With 15 options and two rounds there are 30 statements, and statement 15 must read like
  // statement 0. Had two near neighbours been stored as one, one of them would come back in the
  // other's spelling.
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(dump(lines[i]), "ReferenceLine y=1 / " + options[i % options.size()] + "\n");
}

TEST(CompileValid, TextsOfAnyLengthReadBackWhole) {
  // The lengths lie on both sides of 255 and beyond 65535, the largest counts that one and two
  // bytes can hold. Length 0 writes CurveLabel="", which must still give an entry, only with an
  // empty text.
  for (std::size_t length : {0, 1, 254, 255, 256, 70000}) {
    std::string label;
    // The letters run from a to z and start again, so a text that is cut, or read from a slightly
    // wrong place, does not compare equal.
    for (std::size_t i = 0; i < length; ++i) label += static_cast<char>('a' + i % 26);
    const Template t = compile_ok(kHead + "ReferenceLine y=1 / CurveLabel=\"" + label + "\";\n" + kTail);
    const Entry* found = t.graph.children.at(0).children.at(0).find("CurveLabel");
    ASSERT_NE(found, nullptr) << length;
    EXPECT_EQ(found->value.text, label) << length;
  }
}

// The renderer keeps a template past the compile that made it, in copies of its own.
TEST(CompileValid, ACopyOfTheTemplateOutlivesTheOriginal) {
  Template copy;
  {
    const Template original =
        compile_ok(kHead + "ScatterPlot X=Height Y=Weight / markerattrs=(size=5px) NAME=\"S\";\n" + kTail);
    // The original is const, so this copies and cannot move. It is destroyed at the closing brace,
    // and the checks below then read a tree that must not point into anything the original owned.
    copy = original;
  }
  ASSERT_EQ(copy.graph.children.size(), 1u);
  EXPECT_EQ(dump(copy.graph.children[0].children.at(0)),
            "ScatterPlot X=Height Y=Weight / markerattrs=(size=5px) NAME=\"S\"\n");
}

}  // namespace
}  // namespace emu
