/*
 * Loads each of the two modules into a host session and checks what it hands the host: its
 * descriptor, the procedure record the descriptor points to, and the version stamp. The fixture
 * builds the session first and then the module on that session's host, so every test starts with a
 * loaded module. The last test calls the entry again with another context, runs the main routine
 * to see which context it uses, and then puts the first one back.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "emulator/core/module_loader.h"
#include "tests/support/host_session.h"

namespace {

struct ModuleCase {
  const char* name;
  uint32_t property_mask;
};

void PrintTo(const ModuleCase& c, std::ostream* out) { *out << c.name; }

class ModuleFrameTest : public ::testing::TestWithParam<ModuleCase> {
 protected:
  // The order of these two members matters: the module is built from the session's host, and as
  // the later member it is destroyed first, while the host still exists.
  vutest::HostSession session{vutest::HostSession::Services::all};
  emu::LoadedModule module{session.host(), VU_TEST_MODULE_DIR, GetParam().name};
};

// Reads the stamp as an array of 64-bit words and takes the given word as the address of a
// zero-ended text, so it suits only words that hold pointers.
std::string text_at(const VersionStamp& stamp, int word) {
  return reinterpret_cast<const char*>(reinterpret_cast<const uint64_t*>(&stamp)[word]);
}

TEST_P(ModuleFrameTest, DescriptorHoldsItsFixedValues) {
  const ModuleDescriptor* d = module.descriptor();
  // The marker is 22 characters and two zero bytes, 24 in all.
  EXPECT_EQ(0, std::memcmp(d->marker, "ORV_Image_Information=\0\0", 24));
  EXPECT_EQ(d->magic, 0xB0BDEBEDu);
  EXPECT_EQ(d->eight, 8u);
  EXPECT_STREQ(d->list_version, "001");
  EXPECT_EQ(d->procedure_list_ptr, &d->procedure_list[0]);
  EXPECT_NE(d->procedure_list[0], nullptr);
  EXPECT_EQ(d->procedure_list[1], nullptr) << "the procedure list holds one record";
  std::string date(d->build_date);
  ASSERT_EQ(date.size(), 11u) << date;  // "Mmm dd yyyy", the day right-aligned
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(date[0])) && date[3] == ' ' && date[6] == ' ') << date;
  EXPECT_TRUE(date[4] == ' ' || std::isdigit(static_cast<unsigned char>(date[4]))) << date;
  EXPECT_NE(date[4], '0') << date;
  EXPECT_NE(d->notice, nullptr);
}

TEST_P(ModuleFrameTest, ProcedureRecordNamesTheModuleAndItsMainRoutine) {
  const ProcedureRecord* p = module.procedure();
  EXPECT_EQ(std::string(p->module_name, 8), GetParam().name);
  EXPECT_EQ(p->field_00, 0);
  EXPECT_EQ(p->field_02, 0xFFFF);
  EXPECT_EQ(p->field_04, 1024u);
  EXPECT_EQ(p->field_08, 1024u);
  EXPECT_EQ(p->field_14, 0u);
  EXPECT_EQ(p->field_20, 3u);
  EXPECT_EQ(p->field_24, 9683u);
  EXPECT_EQ(p->property_mask, GetParam().property_mask);
  EXPECT_EQ(p->field_2c, 15u);
  EXPECT_NE(p->main_routine, nullptr);
}

TEST_P(ModuleFrameTest, VersionCopyFillsExactly208Bytes) {
  unsigned char buffer[256];
  // The filler makes a write past the stamp visible: bytes 208 to 255 must still hold 0xAB.
  std::memset(buffer, 0xAB, sizeof buffer);
  EXPECT_EQ(module.version(buffer), 0);
  EXPECT_EQ(0, std::memcmp(buffer, &module.descriptor()->stamp, 208));
  for (size_t i = 208; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAB) << "byte " << i << " was written";
}

TEST_P(ModuleFrameTest, StampWordsHoldTheirTexts) {
  const VersionStamp& s = module.descriptor()->stamp;
  EXPECT_EQ(text_at(s, 9), "version");
  EXPECT_EQ(text_at(s, 10), "::");
  EXPECT_EQ(text_at(s, 2), "");
  EXPECT_EQ(text_at(s, 8), "");
  EXPECT_EQ(text_at(s, 11), "");
  std::string hotfix = text_at(s, 12);
  ASSERT_EQ(hotfix.size(), 65u);
  // The label takes 26 characters, so 39 blanks pad the text to 65.
  EXPECT_EQ(hotfix, "ORV_VERSION_HOTFIX_NUMBER=" + std::string(65 - 26, ' '));
  std::string image = text_at(s, 14);
  ASSERT_EQ(image.size(), 65u);
  EXPECT_EQ(image, "BLDREC_IMAGE_DESCRIPTION=" + std::string(65 - 25, ' '));
  EXPECT_EQ(text_at(s, 16).size(), 28u);
  EXPECT_GT(s.build_time, 0);
  for (uint64_t word : s.zero) EXPECT_EQ(word, 0u);
}

TEST_P(ModuleFrameTest, SecondEntryCallKeepsTheNewContext) {
  // RTLD_NOLOAD gives a handle only if the module is already loaded, so the entry found here
  // belongs to the same image, with the same static data, as the fixture's module.
  void* handle = dlopen((std::string(VU_TEST_MODULE_DIR) + "/" + GetParam().name + ".so").c_str(),
                        RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  auto entry = reinterpret_cast<const ModuleDescriptor* (*)(HostContext*, void*)>(dlsym(handle, "mcn_main"));
  ASSERT_NE(entry, nullptr);

  // The copy differs from the session's context only in its array of used flags, so a flag set in
  // the local array shows that the module went through the copy.
  HostContext second = *session.host().context();
  uint8_t used[emu::kInterfaceCount] = {};
  second.interface_used = used;
  int other_data = 0;
  EXPECT_EQ(entry(&second, &other_data), module.descriptor());
  module.run_main();  // the main routine reaches the host through the context it was given last
  EXPECT_EQ(used[39], 1);
  EXPECT_EQ(session.host().return_code(), 112);

  // The module must get its first context back before the test returns, since the second one and
  // its flags live on this stack frame.
  EXPECT_EQ(entry(session.host().context(), module.module_data()), module.descriptor());
  dlclose(handle);
}

INSTANTIATE_TEST_SUITE_P(BothModules, ModuleFrameTest,
                         ::testing::Values(ModuleCase{"orvvucha", 0x2051AEF7u},
                                           ModuleCase{"orvvumat", 0x2001AFF4u}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
