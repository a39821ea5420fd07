/*
 * Checks the conversions between paths, which are plain bytes, and Qt's URLs and texts. Paths go
 * to URLs and back without loss because bytes that are not UTF-8 are percent-encoded, while the
 * display text is one-way: it replaces such bytes and cannot be turned back into the path.
 */
#include "corvella/qt_paths.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace corvella {
namespace {

struct PathCase {
    std::string path;
    const char* encoded;  // the URL's text
};

// Every path goes to a URL and back byte for byte, names that are not UTF-8 included.
TEST(QtPaths, PathsAndUrlsKeepEveryByte) {
    // "#", "?" and "%" must be encoded, or they would start a fragment, a query or an escape. The
    // literal is split before "e" because a hex escape takes in every hex digit that follows it.
    for (const PathCase& c : {
             PathCase{"/s/Latin", "file:///s/Latin"},
             PathCase{"/s/Lat\xe9in", "file:///s/Lat%E9in"},
             PathCase{"/s/Lat\xe9in/x.png", "file:///s/Lat%E9in/x.png"},
             PathCase{"/s/Gr\xc3\xb6\xc3\x9f"
                      "e",
                      "file:///s/Gr%C3%B6%C3%9Fe"},
             PathCase{"/s/a b#1?%", "file:///s/a%20b%231%3F%25"},
             PathCase{"/", "file:///"},
         }) {
        SCOPED_TRACE(c.path);
        const QUrl url = urlOfPath(c.path);
        EXPECT_TRUE(url.isValid());
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(url.toEncoded().toStdString(), c.encoded);
        EXPECT_EQ(pathOfUrl(url), c.path);
    }
}

// A UTF-8 path's URL is the one Qt makes of it, so what the desktop opens is unchanged.
TEST(QtPaths, Utf8PathsGiveQtsOwnUrls) {
    for (const char* path : {"/s/Latin", "/s/a b#1",
                             "/s/Gr\xc3\xb6\xc3\x9f"
                             "e"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(urlOfPath(path), QUrl::fromLocalFile(QString::fromUtf8(path)));
        EXPECT_EQ(pathOfUrl(QUrl::fromLocalFile(QString::fromUtf8(path))), path);
    }
}

TEST(QtPaths, OnlyLocalFilesHavePaths) {
    // In turn: another scheme, a file on a named host, an empty URL, one without a scheme, and an
    // encoded NUL, which no path can contain.
    for (const QUrl& url :
         {QUrl(QStringLiteral("https://example.org/x")), QUrl(QStringLiteral("file://host/x")),
          QUrl(), QUrl(QStringLiteral("x")), QUrl::fromEncoded("file:///s/a%00b")}) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_EQ(pathOfUrl(url), std::nullopt);
    }
}

TEST(QtPaths, DisplayTextShowsBytesThatAreNotUtf8AsReplacements) {
    struct Case {
        std::string path;
        QString text;
    };
    // Each stray byte gives its own U+FFFD, so "\xe9\xe9" gives two, and so does a sequence cut
    // off at the end, such as "\xc3". The whole four-byte sequence stays one character.
    for (const Case& c : {
             Case{"/s/Latin", QStringLiteral("/s/Latin")},
             Case{"/s/Lat\xe9in", QStringLiteral(u"/s/Lat\uFFFDin")},
             Case{"\xe9\xe9", QStringLiteral(u"\uFFFD\uFFFD")},
             Case{"/s/Gr\xc3\xb6\xc3\x9f"
                  "e",
                  QStringLiteral(u"/s/Größe")},
             Case{"/s/\xc3", QStringLiteral(u"/s/\uFFFD")},
             Case{"/s/\xf0\x9f\x93\x81", QStringLiteral(u"/s/\U0001F4C1")},
             Case{"", QString()},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(displayTextOfPath(c.path), c.text);
    }
}

}  // namespace
}  // namespace corvella
