/*
 * Checks the functions that change letter case, join or split words, fold accents and build
 * acronyms. Each test hands tables of input and expected output to one helper, which calls the
 * function through a pointer and compares the results. Accents in composed and decomposed form and
 * flags stand beside plain ASCII, so a function that worked byte by byte would fail. The tests
 * share no state and need no order.
 */
#include "textutil/case_forms.h"
#include "sample_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace textutil;

struct Case {
    std::string text;
    std::string expected;
};

// The loop reports each failure from the same place, so the message carries the function's name
// and the input. A function that changes its argument in place, as capitalizeFirstLetter does,
// does not fit this pointer type and is checked by hand.
void expectAll(std::string (*form)(std::string_view), const std::vector<Case>& cases,
               const char* name) {
    for (const Case& c : cases) {
        EXPECT_EQ(form(c.text), c.expected) << name << " of " << c.text;
    }
}

TEST(CaseForms, IdentifierCaseAndTokens) {
    expectAll(identifierCase,
              {{"hello big  world", "helloBigWorld"},
               {"Hello", "Hello"},
               {"", ""},
               {" lead trail ", "LeadTrail"},
               {"a " + samples::eAcuteComposed + "t" + samples::eAcuteComposed,
                "a\xC3\x89t" + samples::eAcuteComposed}},
              "identifierCase");
    // Leading digits go first, then the new first character is lowered: "3D model" becomes "D
    // model" and then "dModel". In "42 Fast" a space leads once the digits are gone, and it stays.
    expectAll(identifierTokenize,
              {{"Hello World!", "helloWorld"},
               {"3D model", "dModel"},
               {"42Fast cars", "fastCars"},
               {"42 Fast", " Fast"},
               {"-a b", "-aB"},
               {"123", ""},
               {"", ""},
               {"\xC3\x89t\xC3\xA9 big", samples::eAcuteComposed + "tBig"}},
              "identifierTokenize");
}

TEST(CaseForms, SplitCamelCase) {
    // The last capital of a run belongs to the next word when a small letter follows it, so
    // "HTMLParser" splits before the "P" and not after it.
    expectAll(splitCamelCase,
              {{"helloWorld", "hello World"},
               {"HTMLParser", "HTML Parser"},
               {"myURLString", "my URL String"},
               {"already split", "already split"},
               {"", ""},
               {"aB" + samples::flagFrance + "cD", "a B" + samples::flagFrance + "c D"}},
              "splitCamelCase");
}

TEST(CaseForms, FirstCharacterCases) {
    expectAll(lowercaseFirst,
              {{"HELLO", "hELLO"}, {"", ""}, {"\xC3\x89T\xC3\x89", "\xC3\xA9T\xC3\x89"}},
              "lowercaseFirst");
    expectAll(firstUppercased, {{"hELLO wORLD", "HELLO wORLD"}, {samples::sharpS + "x", "SSx"}},
              "firstUppercased");
    // Title case differs from upper case here: a sharp s gives "Ss", while firstUppercased gives
    // "SS". The literals are cut before "a" because "a" is a hex digit and would lengthen the
    // escape.
    expectAll(firstCapitalized,
              {{"hello", "Hello"},
               {"\xC7\x86"
                "a",
                "\xC7\x85"
                "a"},
               {samples::sharpS, "Ss"}},
              "firstCapitalized");
    expectAll(capitalizingFirstLetter, {{"hELLO wORLD", "Hello world"}, {"", ""}},
              "capitalizingFirstLetter");
    expectAll(capitalizedSentence,
              {{"hELLO wORLD", "Hello world"},
               {"\xC7\x86"
                "A",
                "\xC7\x85"
                "a"}},
              "capitalizedSentence");
    // Each line is treated as a sentence of its own, and blank lines and the final line break
    // stay.
    expectAll(uppercaseSentence,
              {{"fIRST LINE\nsECOND", "First line\nSecond"}, {"a\n\nb\n", "A\n\nB\n"}},
              "uppercaseSentence");
    std::string text = "wORD";
    capitalizeFirstLetter(text);
    EXPECT_EQ(text, "Word");
    const std::string decomposedFirst = samples::eAcuteDecomposed + "X";
    EXPECT_EQ(lowercaseFirst("E\xCC\x81X"), decomposedFirst);
}

TEST(CaseForms, DiacriticFolding) {
    // Folding drops case as well as marks, in both composed and decomposed text, but leaves a flag
    // whole.
    expectAll(diacritingInsensitiveFolding,
              {{"Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9"
                "e",
                "creme brulee"},
               {samples::eAcuteDecomposed + samples::aWithTwoMarks, "ea"},
               {"\xC3\x85NGSTR\xC3\x96M", "angstrom"},
               {samples::flagFrance, samples::flagFrance},
               {"", ""}},
              "diacritingInsensitiveFolding");
}

TEST(CaseForms, Acronyms) {
    expectAll(acronym,
              {{"Portable Network Graphics", "PNG"},
               {"two  spaces", "ts"},
               {" leading and trailing ", "lat"},
               {"", ""},
               {samples::flagFrance + "x " + samples::eAcuteDecomposed + "y",
                samples::flagFrance + samples::eAcuteDecomposed}},
              "acronym");
    EXPECT_EQ(strUt_getAcronym("portable network graphics"), "PNG");
    EXPECT_EQ(strUt_getAcronym("portable network graphics", false), "png");
}

}  // namespace
