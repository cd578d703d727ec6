// Compiled into each module: the descriptor, the version stamp and the two exports.
#include "module_frame.h"

#include <cstring>

#include "build_stamp.h"
#include "stub.h"

namespace host {
namespace {

constexpr char kFullRelease[] = "V.01.00M0P121426";
constexpr char kBuildLocation[] = VU_BUILD_LOCATION;
constexpr char kEmpty[] = "";
constexpr char kVersionWord[] = "version";
constexpr char kSeparator[] = "::";
constexpr char kBuildIdLabel1[] = "build";
constexpr char kBuildId1[] = VU_BUILD_ID;
constexpr char kBuildIdLabel2[] = "source";
constexpr char kBuildId2[] = VU_BUILD_SOURCE;
constexpr char kBuildDateTime[] = VU_BUILD_DATETIME;
constexpr char kNotice[] = "Graph procedure module; loaded by the host, exports mcn_main and hxvercn1.";

// Patchable fields: blank-filled to 65 characters so a patch tool can overwrite them in place.
constexpr int kPatchWidth = 65;
char g_hotfix_field[kPatchWidth + 1] = "ORV_VERSION_HOTFIX_NUMBER=                                       ";
char g_image_description[kPatchWidth + 1] =
    "BLDREC_IMAGE_DESCRIPTION=                                        ";
static_assert(sizeof(g_hotfix_field) == kPatchWidth + 1);
static_assert(sizeof(g_image_description) == kPatchWidth + 1);

// Its own procedure-list word points at the list inside the same record.
constinit ModuleDescriptor g_descriptor = {
    "ORV_Image_Information=",
    0xB0BDEBEDu,
    8u,
    "V.01",
    "V.01.00M0P121426",
    VU_BUILD_DATE,
    &g_descriptor.procedure_list[0],
    kNotice,
    "001",
    {&g_procedure_record, nullptr},
    {kFullRelease,
     kBuildLocation,
     kEmpty,
     VU_BUILD_EPOCH,
     kBuildIdLabel1,
     kBuildId1,
     kBuildIdLabel2,
     kBuildId2,
     kEmpty,
     kVersionWord,
     kSeparator,
     kEmpty,
     g_hotfix_field,
     kBuildId1,
     g_image_description,
     kBuildId2,
     kBuildDateTime,
     {}},
};

}  // namespace

}  // namespace host

VU_EXPORT const ModuleDescriptor* mcn_main(HostContext* context, void* module_data) {
  host::g_context = context;
  host::g_module_data = module_data;
  return &host::g_descriptor;
}

VU_EXPORT int hxvercn1(void* buffer) {
  std::memcpy(buffer, &host::g_descriptor.stamp, sizeof(VersionStamp));
  return 0;
}
