// URL bases on any bytes: found exactly when the literal split of the
// address finds them, and then the same site root and base directory, with
// the reason given when there are none.

#define FUZZ_TARGET_NAME "URL bases"
#include "FuzzCheck.h"

#include "core/UrlBases.h"
#include "support/LiteralUrlBases.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const auto bases = orvane::deriveUrlBases(url);
    const auto model = orvane::literal::urlBases(url);
    CHECK(bool(bases) == bool(model));
    if (!bases) {
        CHECK(!bases.error().empty());
        return 0;
    }
    CHECK(bases->SiteRoot == model->SiteRoot);
    CHECK(bases->BaseDir == model->BaseDir);
    return 0;
}
