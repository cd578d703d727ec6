// Each data step with every host call in turn failing: whatever the step gives up on, it
// leaves no object, handle or block behind.
#include <algorithm>
#include <functional>

#include "emulator/render/render.h"
#include "template/data/data_scan.h"
#include "template/data/sorted_views.h"
#include "template/data/stacked_extents.h"
#include "template/data/tick_values.h"
#include "tests/support/message_id.h"
#include "tests/support/render_data.h"
#include "tests/template/data/fixture.h"

using vutest::id;

namespace vutest {
namespace {

class FaultInjectionTest : public RunRecordTest {
 protected:
  void walk(const std::function<void()>& setup, const std::function<void()>& run) {
    walk_failures(setup, run);
  }
};

TEST_F(FaultInjectionTest, DataScan) {
  walk(
      [&] {
        open_input("d", "c,g,y\nA,1,3\nB,.,4\nA,2,5\n", R"({"variables": {"g": {"format": "F3."}}})");
        add_response("y", kRoleY);
        state_.category_var = 1;
        state_.class_var_name = host::make_atom("c");
        state_.group_map_vars = text_list({"g"});
      },
      [&] {
        const host::Status scanned = data_scan_extents_and_values(nullptr, state_, extents_, kScanBoth);
        // Every call of the scan is one it needs: a failed one ends the scan and is passed up.
        if (injected_failure_reached()) {
          EXPECT_TRUE(scanned.failed());
          return;
        }
        // The whole scan: three rows, y from 3 to 5.
        ASSERT_TRUE(scanned.ok());
        EXPECT_EQ(extents_.obs_count, 3);
        EXPECT_EQ(extents_.y_min, 3);
        EXPECT_EQ(extents_.y_max, 5);
      });
}

TEST_F(FaultInjectionTest, TickList) {
  walk(
      [&] {
        state_.class_values_text = text_list({"b", "a", "c\"d"});
        state_.category_order = kOrderUnformatted;
      },
      [&] {
        std::string out;
        const host::Status built = tpl_build_tick_list(nullptr, state_, out);
        // A failed call leaves no list to write: it is passed up.
        if (injected_failure_reached()) {
          EXPECT_TRUE(built.failed());
          return;
        }
        // The texts in byte order, each quoted, the quote inside escaped as its code point.
        ASSERT_TRUE(built.ok());
        EXPECT_EQ(out, "\"a\" \"b\" \"c(*ESC*){unicode '0022'x}d\" ");
      });
}

TEST_F(FaultInjectionTest, StackedExtents) {
  walk(
      [&] {
        open_input("d", "g,c,r\n1,A,4\n2,A,5\n", R"({"attributes": {"sorted_by": ["g"]}})");
        add_response("r", kRoleY);
        state_.stacked_bars = int_list({2, 3});
      },
      [&] {
        const host::Status computed = data_compute_stacked_extents(state_, extents_, kStackSortKeys);
        if (!injected_failure_reached()) {
          // Sorted by g, a new g closes the stack: A holds 4 at g=1, then 5 at g=2.
          ASSERT_TRUE(computed.ok());
          EXPECT_EQ(extents_.y_min, 4);
          EXPECT_EQ(extents_.y_max, 5);
        } else if (computed.ok()) {
          // Only a failed sort or view lets the step go on (the host is told of it): no stack
          // was read, so the extents stay as reset.
          ASSERT_FALSE(session_.host().messages().empty());
          EXPECT_TRUE(session_.host().messages().back().text.starts_with("ERROR: The host call "))
              << session_.host().messages().back().text;
          EXPECT_EQ(extents_.y_min, AxisExtents::kLargest);
          EXPECT_EQ(extents_.y_max, -AxisExtents::kLargest);
        }
      });
}

TEST_F(FaultInjectionTest, SortByKeys) {
  int by_refusals = 0;
  walk(
      [&] {
        open_input("d", "a,b,c\n1,2,3\n2,1,3\n");
        state_.key_vars = int_list({2, 3});
      },
      [&] {
        const int32_t keys[] = {-1};
        const size_t messages_before = session_.host().messages().size();
        DataSetHandle* view = nullptr;
        const host::Status sorted = sort_data_by_keys(state_, keys, kSortPlain, view);
        // A view only with success, and none left behind by a failure.
        EXPECT_EQ(sorted.ok(), view != nullptr);
        if (view != nullptr) (void)host::view_finish(view);
        // A sort or open that fails is reported once, by the host's object-error report; nothing
        // else is.
        const std::vector<std::string> ids = message_ids(session_.host());
        EXPECT_LE(std::count_if(ids.begin() + static_cast<std::ptrdiff_t>(messages_before), ids.end(),
                                [](const std::string& said) {
                                  return said == id(emu::own_message::call_failed_status) ||
                                         said == id(emu::own_message::call_on_object_failed);
                                }),
                  1);
        // BY groups that cannot be set up are told by (860, 4) and give no view.
        if (ids.size() > messages_before && ids.back() == id(msg::matrix::by_groups_not_set_up)) {
          ++by_refusals;
          EXPECT_EQ(view, nullptr);
        }
      });
  EXPECT_EQ(by_refusals, 1);
}

TEST_F(FaultInjectionTest, ClassFormatIndexSort) {
  walk(
      [&] {
        emu::install_render_services(session_.host());
        open_input("d", "level,y\nLow,1\nHigh,2\nLow,3\n");
        state_.key_vars = int_list({1});
        host::Args none;
        ASSERT_TRUE(host::create_object("rvx", "manager", none, state_.render_manager).ok());
        ASSERT_TRUE(make_render_data(state_.render_data, "rdata", state_.render_manager.get()).ok());
      },
      [&] {
        DataSetHandle* view = nullptr;
        const host::Status sorted = sort_data_by_keys(state_, {}, kSortClassIndex, view);
        EXPECT_EQ(sorted.ok(), view != nullptr);
        if (view != nullptr) (void)host::view_finish(view);
      });
}

}  // namespace
}  // namespace vutest
