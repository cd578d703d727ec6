// Statements whose options change what the renderer computes, run by both procedures over the
// same rows, and the figures of each computed column: the kernel density by numpy with the
// quadratic kernel of unit variance and the bandwidth c min(sd, IQR / 1.34) n^(-1/5), the
// quartiles by definition 5; the box statistics by percentile definition 1 with whiskers at the
// 20th and 80th percentiles; the heat-map cells' mean weight (numpy over the cells' masks).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/published_tables.h"

namespace vutest::options {

// The rows of weighted_figures.h in one panel cell.
inline constexpr const char* kData =
    "x,y,w,p\n1,9.0,1.0,u\n2,7.2,2.0,u\n3,4.9,1.0,u\n4,3.1,0.5,u\n5,1.2,1.0,u\n6,0.4,1.0,u\n1,2.1,1.0,u\n"
    "2,3.9,0.5,u\n3,6.2,2.0,u\n4,7.8,1.5,u\n5,10.1,1.0,u\n6,12.2,0.25,u\n7,13.8,1.0,u\n8,16.1,3.0,u\n";

struct Figures {
  const char* statement;
  // Each column and its values at the rows given.
  std::vector<std::pair<std::string, std::vector<std::pair<std::size_t, double>>>> columns;
};

inline const std::vector<Figures>& figures() {
  static const std::vector<Figures> cases = {
      {"density y / type=kernel(c=0.5 weight=quadratic)",
       {{"KERNEL_DENSITY__Y",
         {{0, 0.04937720273132353}, {100, 0.06846507375512091}, {200, 0.02488927797841216}}}}},
      // MIN Q1 MEDIAN MEAN Q3 MAX, then the values beyond the whiskers.
      {"vbox y / percentile=1 whiskerpct=20",
       {{"BOX_VBOX__Y",
         {{0, 1.92},
          {1, 2.6},
          {2, 6.2},
          {3, 7.0},
          {4, 9.55},
          {5, 10.52},
          {6, 0.4},
          {7, 1.2},
          {8, 12.2},
          {9, 13.8},
          {10, 16.1}}}}},
      // The bins run from the first given on past the largest value (NXBINS= is the chart's alone).
      {"heatmap x=x y=y / xbinstart=2.5 xbinsize=3 ybinstart=5 ybinsize=10 colorresponse=w colorstat=mean",
       {{"BIN2D_HEATMAP__X", {{0, 2.5}, {1, 5.5}, {2, 5.5}, {3, 8.5}}},
        {"BIN2D_HEATMAP__Y", {{0, 5}, {1, 5}, {2, 15}, {3, 15}}},
        {"BIN2D_HEATMAP_CR", {{0, 1.25}, {1, 1.0}, {2, 0.625}, {3, 2.0}}}}},
  };
  return cases;
}

inline void check(const PublishedTable& table, const Figures& figures) {
  for (const auto& [column, values] : figures.columns) {
    SCOPED_TRACE(column);
    for (const auto& [row, value] : values)
      EXPECT_NEAR(table.number(row, column), value, 1e-12) << "row " << row;
  }
}

}  // namespace vutest::options
