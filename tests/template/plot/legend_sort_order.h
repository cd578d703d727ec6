// The names the grammar compiler would write for a legend's SORTORDER=, for the build-stop
// sources of words a table gives of its own (other_word_*.cpp).
#pragma once

struct Legend {
  struct code {
    static constexpr int sortorder_ascending = 1, sortorder_descending = 2, sortorder_reverseauto = 3;
    static constexpr int type_fill = 7;
  };
  struct keyword {
    struct sortorder {
      static constexpr int slot = 25, count = 3;
      static constexpr void each(auto visit) {
        visit(1, "ASCENDING");
        visit(2, "DESCENDING");
        visit(3, "REVERSEAUTO");
      }
    };
  };
};
