// Each data step with every host call in turn failing: whatever the step gives up on, it
// leaves no object, handle or block behind.
#include <functional>

#include "emulator/render/render.h"
#include "fixture.h"
#include "template/data/data_scan.h"
#include "template/data/sorted_views.h"
#include "template/data/stacked_extents.h"
#include "template/data/tick_values.h"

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
      [&] { (void)data_scan_extents_and_values(nullptr, state_, extents_, kScanBoth); });
}

TEST_F(FaultInjectionTest, TickList) {
  walk(
      [&] {
        state_.class_values_text = text_list({"b", "a", "c\"d"});
        state_.category_order = kOrderUnformatted;
      },
      [&] {
        std::string out;
        (void)tpl_build_tick_list(nullptr, state_, out);
      });
}

TEST_F(FaultInjectionTest, StackedExtents) {
  walk(
      [&] {
        open_input("d", "g,c,r\n1,A,4\n2,A,5\n", R"({"attributes": {"sorted_by": ["g"]}})");
        add_response("r", kRoleY);
        state_.stacked_bars = int_list({2, 3});
      },
      [&] { (void)data_compute_stacked_extents(state_, extents_, kStackSortKeys); });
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
        reported_object_errors().clear();
        const size_t messages_before = session_.host().messages().size();
        DataSetHandle* view = nullptr;
        const host::Status sorted = sort_data_by_keys(state_, keys, kSortPlain, view);
        // A view only with success, and none left behind by a failure.
        EXPECT_EQ(sorted.ok(), view != nullptr);
        if (view != nullptr) (void)host::view_finish(view);
        // A sort or open that fails is reported; nothing else is.
        EXPECT_LE(reported_object_errors().size(), 1u);
        // BY groups that cannot be set up are told by (860, 4) and give no view.
        const std::vector<std::string> ids = message_ids(session_.host());
        if (ids.size() > messages_before && ids.back() == "860-4") {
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
        host::Args data;
        data.int32(148, -1).atom(138, host::make_atom("rdata")).atom(296, host::make_atom("rdata"));
        ASSERT_TRUE(host::create_object("rvx", "data", data, state_.render_data, host::ReleaseStyle::plain,
                                        state_.render_manager.get())
                        .ok());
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
