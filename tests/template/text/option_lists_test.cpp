// Option lists written piece by piece are joined so that each option stands once.
#include <gtest/gtest.h>

#include <string>

#include "template/text/option_lists.h"

namespace {

struct JoinCase {
  const char* given;
  const char* joined;
};

TEST(OptionListJoin, EachOptionStandsOnce) {
  const JoinCase cases[] = {
      // Nothing repeated: unchanged, blanks and all.
      {"", ""},
      {" yaxisopts=( Label=\"H\" type=linear )", " yaxisopts=( Label=\"H\" type=linear )"},
      {" xaxisopts=(a=1) walldisplay=none ", " xaxisopts=(a=1) walldisplay=none "},
      // Two lists of one axis: the options of the later one follow those of the first.
      {" yaxisopts=(labelFitPolicy=Split) y2axisopts=(labelFitPolicy=Split) "
       "yaxisopts=(linearopts=(Integer=true))",
       " yaxisopts=(labelFitPolicy=Split linearopts=(Integer=true)) y2axisopts=(labelFitPolicy=Split)"},
      // The same option twice: once.
      {" y2axisopts=(labelFitPolicy=Split) yaxisopts=( Label=\"H\" type=linear ) "
       "y2axisopts=(labelFitPolicy=Split)",
       " y2axisopts=(labelFitPolicy=Split) yaxisopts=( Label=\"H\" type=linear )"},
      // Lists inside lists are joined alike.
      {" xaxisopts=(discreteOpts=(sortOrder=_InternalData)) xaxisopts=(type=Discrete "
       "discreteOpts=(tickValueList=_ticklist_))",
       " xaxisopts=(discreteOpts=(sortOrder=_InternalData tickValueList=_ticklist_) type=Discrete)"},
      // Of a plain value given twice the later one holds, in the place of the first.
      {" xaxisopts=(display=all griddisplay=on) walldisplay=none xaxisopts=(display=none)",
       " xaxisopts=(display=none griddisplay=on) walldisplay=none"},
      {" a=1 b=2 A=3", " a=3 b=2"},
      // A group of values that are no options is a plain value: the later holds.
      {" x=(display=(ticks line)) x=(display=(line))", " x=(display=(line))"},
      // Quoted texts hold parentheses, blanks and "=" of their own.
      {" yaxisopts=(Label=\"a (b) = c\") yaxisopts=(type=log)", " yaxisopts=(Label=\"a (b) = c\" type=log)"},
      {" x=(v='a '')b'n) x=(w=1)", " x=(v='a '')b'n w=1)"},
      // A style element with its overrides is one value.
      {" x=(lineattrs=GraphFit(thickness=2)) x=(y=1)", " x=(lineattrs=GraphFit(thickness=2) y=1)"},
      // Text that does not read as options is left as it is.
      {" x=(a=1 x=(b=2", " x=(a=1 x=(b=2"},
      {" x=(a=\"1) x=(b=2)", " x=(a=\"1) x=(b=2)"},
      {" x=(a=1)) x=(b=2)", " x=(a=1)) x=(b=2)"},
  };
  for (const JoinCase& c : cases) EXPECT_EQ(tpl_join_option_lists(c.given), c.joined) << c.given;
}

}  // namespace
