// File URL text and path bytes: every byte percent-encoded where a URL path cannot hold it, and
// read back exactly.
#include "corvella/internal/url_text.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using corvella::internal::pathOfFileUrl;
using corvella::internal::percentEncodedPath;

TEST(UrlText, PercentEncodesWhatAPathCannotHold) {
    // The percent sign itself is encoded, or "%e" in a file name would later be read as an escape.
    // Bytes from 0x80 up are encoded one by one, whether they form UTF-8 (C3 A9) or not (a lone
    // E9).
    const struct {
        std::string path;
        std::string encoded;
    } cases[] = {
        {"/", "/"},
        {"/srv/site", "/srv/site"},
        {"/a b/c#d%e?f", "/a%20b/c%23d%25e%3Ff"},
        {"/-._~!$&'()*+,;=:@[]", "/-._~!$&'()*+,;=:@[]"},
        {"/\"<>\\^`{|}", "/%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"/Lat\xC3\xA9in", "/Lat%C3%A9in"},
        {"/Lat\xE9in", "/Lat%E9in"},
        {"/\x80\xFF", "/%80%FF"},
        {"/line\nbreak\x7F", "/line%0Abreak%7F"},
        {std::string("/nul\0", 5), "/nul%00"},
    };
    for (const auto& c : cases) {
        // PrintToString keeps control and non-ASCII bytes readable in the failure message.
        EXPECT_EQ(percentEncodedPath(c.path), c.encoded) << testing::PrintToString(c.path);
    }
}

TEST(UrlText, ReadsThePathBytesAsWritten) {
    const struct {
        std::string text;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///S/Lat%E9in", "/S/Lat\xE9in"},
        {"file:///S/Lat%e9in", "/S/Lat\xE9in"},
        {"file:///S/%80", "/S/\x80"},
        {"file:///S/Lat\xE9in", "/S/Lat\xE9in"},          // a raw byte stands for itself
        {"file:///S/Lat\xC3\xA9in", "/S/Lat\xC3\xA9in"},  // and so does raw UTF-8
        {"file:///S/Lat%C3%A9in/", "/S/Lat\xC3\xA9in/"},  // not normalised
        {"file:///a/./b/../c", "/a/./b/../c"},
        {"file://localhost/a%20b", "/a b"},
        {"file:///a%2Fb", "/a/b"},
        {"file:///a?query#fragment", "/a"},
        {"file:/a", "/a"},
        {"file:///", "/"},
        {"file:///nul%00", std::nullopt},
        {"file://host/a", std::nullopt},
        {"file:relative", std::nullopt},
        {"file:///a%zz", std::nullopt},
        {"file:///a b", std::nullopt},
        {"http://host/a", std::nullopt},
        {"/plain/path", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathOfFileUrl(c.text), c.path) << testing::PrintToString(c.text);
    }
}

TEST(UrlText, EveryByteComesBack) {
    std::string path = "/";
    // Starts at 1 because an encoded NUL is refused on reading. The slash is skipped since the
    // path already begins with one, which makes 255 different bytes in all.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '/') {
            path.push_back(static_cast<char>(byte));
        }
    }
    EXPECT_EQ(pathOfFileUrl("file://" + percentEncodedPath(path)), path);
}

}  // namespace
