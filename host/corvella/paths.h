#pragma once

#include <optional>
#include <string>
#include <string_view>

// Slash-separated path text, handled as text: nothing here looks at the file system. Each rule
// about a path's parts lives here once.
namespace corvella {

// The last component, trailing slashes ignored; "" for the root or an empty path.
//   fileNameOf("/a/b/x.png") == "x.png"
//   fileNameOf("x.png") == "x.png"
//   fileNameOf("/a/b/") == "b"
std::string_view fileNameOf(std::string_view path);

// Everything before the last slash: the folder holding the last component. The root for a path
// directly in it, "" for a path without a slash.
//   parentOf("/a/b/x.png") == "/a/b"
//   parentOf("/x.png") == "/"
//   parentOf("x.png") == ""
std::string_view parentOf(std::string_view path);

// The extension of the last component: what follows its last dot; "" when it has none. A name
// that begins with its only dot is all extension.
//   extensionOf("/a/b/x.tar.gz") == "gz"
//   extensionOf("/a.d/readme") == ""
//   extensionOf("/a/.desktop") == "desktop"
std::string_view extensionOf(std::string_view path);

// The path of `name` in the folder that holds `path`.
//   siblingPath("/a/b/x.png", ".x.png.part") == "/a/b/.x.png.part"
//   siblingPath("/x.png", "y.png") == "/y.png"
//   siblingPath("x.png", "y.png") == "y.png"
std::string siblingPath(std::string_view path, std::string_view name);

// The path without the slashes that end it; the root stays "/".
//   withoutTrailingSlashes("/a/b//") == "/a/b"
//   withoutTrailingSlashes("/") == "/"
std::string_view withoutTrailingSlashes(std::string_view path);

// `path` relative to `folder` when it lies strictly inside it; none otherwise (the folder
// itself, a sibling that only begins with the folder's name, anything elsewhere, or an empty
// folder, which names none). `folder` may end with slashes.
//   relativePathIn("/a", "/a/b/x.png") == "b/x.png"
//   relativePathIn("/a/", "/a/x.png") == "x.png"
//   relativePathIn("/a", "/ab/x.png") == std::nullopt
std::optional<std::string_view> relativePathIn(std::string_view folder, std::string_view path);

}  // namespace corvella
