/*
 * Checks the path helpers on tables of literal paths: name, parent, sibling, extension, trailing
 * slashes and the part of a path below a folder. None of the paths is created, so the expected
 * values rest on the text alone. Each test loops over its own rows and names the current row in a
 * trace, so a failure tells which one broke.
 */
#include "corvella/paths.h"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace corvella {
namespace {

// The views point at string literals, which outlive the tests. A view made from a literal ends at
// its first NUL byte, so a row cannot hold a path with a NUL inside.
struct OneArgumentCase {
    std::string_view path;
    std::string_view expected;
};

// Trailing slashes go before the last part is taken, so "/a/b//" gives "b" and not an empty name.
// The root has no part left and gives "".
TEST(Paths, FileNameOf) {
    for (const auto& [path, expected] : {
             OneArgumentCase{"/a/b/x.png", "x.png"},
             OneArgumentCase{"x.png", "x.png"},
             OneArgumentCase{"/a/b/", "b"},
             OneArgumentCase{"/a/b//", "b"},
             OneArgumentCase{"/a/.hidden", ".hidden"},
             OneArgumentCase{"/", ""},
             OneArgumentCase{"", ""},
         }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fileNameOf(path), expected);
    }
}

// The root is its own parent and a bare name has the parent "", so a loop climbing with parentOf
// must stop at both.
TEST(Paths, ParentOf) {
    for (const auto& [path, expected] : {
             OneArgumentCase{"/a/b/x.png", "/a/b"},
             OneArgumentCase{"/x.png", "/"},
             OneArgumentCase{"x.png", ""},
             OneArgumentCase{"a/x.png", "a"},
             OneArgumentCase{"/", "/"},
         }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(parentOf(path), expected);
    }
}

// The slash between parent and name is added only where needed: "/x.png" gives "/y.png" and not
// "//y.png", and the bare "x.png" gives "y.png" and not "/y.png".
TEST(Paths, SiblingPath) {
    struct Case {
        std::string_view path;
        std::string_view name;
        std::string_view expected;
    };
    for (const auto& [path, name, expected] : {
             Case{"/a/b/x.png", ".x.png.part", "/a/b/.x.png.part"},
             Case{"/x.png", "y.png", "/y.png"},
             Case{"x.png", "y.png", "y.png"},
             Case{"a/x.png", "y.png", "a/y.png"},
         }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(siblingPath(path, name), expected);
    }
}

// Only the last part of the path counts, from its last dot on: "/a.d/readme" has no extension and
// "x.tar.gz" has "gz". A leading dot counts too, so ".desktop" gives "desktop". Case and bytes
// that are not UTF-8 are kept.
TEST(Paths, ExtensionOf) {
    for (const auto& [path, expected] : {
             OneArgumentCase{"/a/b/x.png", "png"},
             OneArgumentCase{"/a/b/x.tar.gz", "gz"},
             OneArgumentCase{"/a/b/x.PNG", "PNG"},
             OneArgumentCase{"/a.d/readme", ""},
             OneArgumentCase{"/a/x.", ""},
             OneArgumentCase{"/a/.desktop", "desktop"},
             OneArgumentCase{"/a/photos.d/", "d"},
             OneArgumentCase{"/a/Lat\xe9in.p\xe9", "p\xe9"},
             OneArgumentCase{"/", ""},
             OneArgumentCase{"", ""},
         }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(extensionOf(path), expected);
    }
}

TEST(Paths, WithoutTrailingSlashes) {
    for (const auto& [path, expected] : {
             OneArgumentCase{"/a/b//", "/a/b"},
             OneArgumentCase{"/a/b", "/a/b"},
             OneArgumentCase{"/", "/"},
             OneArgumentCase{"//", "/"},
             OneArgumentCase{"", ""},
         }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(withoutTrailingSlashes(path), expected);
    }
}

TEST(Paths, RelativePathIn) {
    struct Case {
        std::string_view folder;
        std::string_view path;
        // Empty when the path is not inside the folder, which differs from an empty text.
        std::optional<std::string_view> expected;
    };
    for (const auto& [folder, path, expected] : {
             Case{"/a", "/a/b/x.png", "b/x.png"},
             Case{"/a/", "/a/x.png", "x.png"},
             Case{"/a//", "/a/x.png", "x.png"},
             Case{"/", "/a/x.png", "a/x.png"},
             // Only strictly inside: not the folder itself, nor a sibling sharing its start.
             Case{"/a", "/a", std::nullopt},
             Case{"/a", "/a/", std::nullopt},
             Case{"/a", "/ab/x.png", std::nullopt},
             Case{"/a/b", "/a/x.png", std::nullopt},
             // An empty folder names no folder.
             Case{"", "/a/x.png", std::nullopt},
         }) {
        // Several rows share a folder or a path, so only the two together tell which row failed.
        SCOPED_TRACE(std::string(folder) + " | " + std::string(path));
        EXPECT_EQ(relativePathIn(folder, path), expected);
    }
}

}  // namespace
}  // namespace corvella
