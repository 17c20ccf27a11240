// The name an entry gets is the file-name component of its path, in both
// path styles, whichever way the list cuts it out.
#include <gtest/gtest.h>

#include "engine/fs.h"
#include "engine/text.h"
#include "list/file_list.h"

namespace zv {
namespace {

TEST(EntryNames, AreTheFileNameComponentOfThePath) {
    const std::wstring paths[] = {
        L"/a/b/x.txt", L"/x", L"//x", L"x", L"rel/x", L"/a/b/", L"/", L"///", L"", L"/a\\b",
        L"C:\\w\\x.txt", L"C:x", L"C:\\", L"\\\\srv\\share\\f", L"\\\\srv", L"a\\b/c",
    };
    for (const PathStyle* style : {&posixPathStyle(), &windowsPathStyle()}) {
        FileList list;
        for (const auto& p : paths) list.addFile(p, *style);
        ASSERT_EQ(list.entries().size(), std::size(paths));
        for (size_t i = 0; i < list.entries().size(); ++i) {
            SCOPED_TRACE(wideToUtf8(paths[i]));
            EXPECT_EQ(list.entries()[i].name, fileNameOf(paths[i], *style));
            EXPECT_EQ(list.entries()[i].path, paths[i]);
            EXPECT_EQ(list.entries()[i].index, static_cast<int32_t>(i));
        }
    }
}

}  // namespace
}  // namespace zv
