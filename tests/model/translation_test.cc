/*
 * Tests the translator: lookup in the compiled-in Italian catalogue with contexts and plural
 * forms, printf-style filling of patterns with string arguments, the choice of language from a
 * locale name or from environment variables, and the language's decimal separator. It also checks
 * that error meanings, diagnostic descriptions, system reasons and worded compiler details read in
 * Italian through an Italian translator and in English otherwise. The locales these cases give
 * that the catalogue does not cover fall back to English.
 */
#include "model/translation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/error_codes.h"
#include "model/system_reasons.h"

namespace scenario {
namespace {

// Every directive takes its argument as a string, whatever its conversion letter, so "%u" prints
// "first". Plain directives take the arguments in turn and "%n$" picks the n-th, counted from one.
// "%%" is one percent sign, and a percent sign that starts no complete directive, as at the end of
// a pattern, stays as written.
TEST(translation, fill_message_places_each_argument) {
  const std::string args[] = {"first", "2"};
  struct fill_case {
    const char* pattern;
    const char* filled;
  } cases[] = {
      {"%s at %d m", "first at 2 m"},
      {"%2$s before %1$s", "2 before first"},
      {"100%% of %u", "100% of first"},
      {"a lone % and a trailing %", "a lone % and a trailing %"},
      {"%s %s %s", "first 2 "},  // a missing argument fills nothing
      {"no argument", "no argument"},
      {"%%%s", "%first"},
      {"50%", "50%"},
      // Digits with no directive after them stand as written, and still
      // take their argument's turn.
      {"%1x and %s", "%1x and 2"},
      {"ends %2$", "ends %2$"},
      {"", ""},
  };
  for (const fill_case& c : cases) {
    EXPECT_EQ(fill_message(c.pattern, args), c.filled) << c.pattern;
  }
}

// A name chooses Italian when it begins with "it" in either case and that prefix ends the name or
// is followed by an underscore or hyphen, or when it is the full "Italian_" name with a code page.
// The C locale, the empty name and other languages give English, and so does "ita", whose third
// letter is no separator.
TEST(translation, locale_names_choose_the_language) {
  struct locale_case {
    const char* locale;
    const char* language;
  } cases[] = {
      {"it", "it"},
      {"it_IT.UTF-8", "it"},
      {"it-IT", "it"},
      {"IT_ch@euro", "it"},
      {"Italian_Italy.1252", "it"},
      {"C", "en"},
      {"en_GB.UTF-8", "en"},
      {"", "en"},
      {"ita", "en"},
      {"de_DE.UTF-8", "en"},
  };
  for (const locale_case& c : cases) {
    EXPECT_EQ(translator::for_locale(c.locale).language(), c.language)
        << c.locale;
  }
}

// The locale comes from the first non-empty variable among LC_ALL, LC_MESSAGES and LANG. When that
// locale is not C, the LANGUAGE list is read left to right and its first known language wins, so
// "de:en:it" skips German and stops at English before Italian.
TEST(translation, environment_is_read_as_gettext_programs_read_it) {
  using variables = std::map<std::string, std::string>;
  struct environment_case {
    variables set;
    const char* language;
  } cases[] = {
      {{{"LANG", "it_IT.UTF-8"}}, "it"},
      {{{"LC_ALL", "C"}, {"LANG", "it_IT.UTF-8"}}, "en"},
      {{{"LC_MESSAGES", "it_IT.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "it"},
      {{{"LC_ALL", ""}, {"LANG", "it_IT.UTF-8"}}, "it"},  // empty is unset
      {{{"LANGUAGE", "it:en"}, {"LANG", "en_US.UTF-8"}}, "it"},
      {{{"LANGUAGE", "de:en:it"}, {"LANG", "it_IT.UTF-8"}}, "en"},
      {{{"LANGUAGE", "it"}, {"LANG", "C"}}, "en"},  // C ignores the list
      {{}, "en"},
  };
  for (const environment_case& c : cases) {
    // The lookup stands in for getenv: a name missing from the case's map reads as unset and
    // returns a null pointer. Any other pointer points into the map the case owns.
    const translator tr = translator::from_environment([&](const char* name) {
      auto it = c.set.find(name);
      return it == c.set.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(tr.language(), c.language) << testing::PrintToString(c.set);
  }
}

TEST(translation, italian_catalogue_is_compiled_in) {
  const translator it = translator::for_locale("it");
  EXPECT_STREQ(it("unknown error"), "errore sconosciuto");
  EXPECT_EQ(it.format("error %d", 16), "errore 16");
  const char* unmarked = "a message no catalogue holds";
  // EXPECT_EQ on two const char* compares pointers, so a message with no entry must come back as
  // the very pointer passed in.
  EXPECT_EQ(it(unmarked), unmarked);
  // With no entry, plural follows the English rule: the singular for a count of one and the plural
  // text for any other count.
  EXPECT_STREQ(it.plural(unmarked, "plural", 1), unmarked);
  EXPECT_STREQ(it.plural(unmarked, "plural", 2), "plural");
}

TEST(translation, every_error_code_reads_in_italian) {
  const translator it = translator::for_locale("it");
  for (const error_code_info& c : all_error_codes()) {
    const int n = code_number(c.code);
    // Each code from all_error_codes must have Italian wording that differs from its English
    // meaning, so a code with no catalogue entry fails here.
    EXPECT_NE(error_meaning(n, it), error_meaning(n)) << n;
  }
  // describe gives a diagnostic's label and meaning. The position set here does not appear in the
  // label, and describe without a translator gives the English label.
  diagnostic d;
  d.codice = code_number(error_code::signal_occupied);
  d.posizione = 8830;
  const diagnostic_description text = describe(d, it);
  EXPECT_EQ(text.label, "errore 16");
  EXPECT_EQ(text.meaning, "segnale su una cella occupata");
  EXPECT_EQ(describe(d).label, "error 16");
}

// One English word read two ways: the timing table's column and a leg's
// verdict; a context the catalogue lacks leaves the word as written.
TEST(translation, a_context_tells_one_word_apart) {
  const translator it = translator::for_locale("it");
  const translator en;
  // A context picks its own entry, so the column heading and the bare word have different Italian
  // translations.
  EXPECT_EQ(it.context("column", "slack"), "margine");
  EXPECT_STREQ(it("slack"), "abbondante");
  EXPECT_EQ(en.context("column", "slack"), "slack");
  // An unknown context falls back to the English word as written, not to the translation of the
  // word without a context.
  EXPECT_EQ(it.context("no such context", "slack"), "slack");
}

// " at %s" before a time and before a position.
TEST(translation, a_context_fills_its_arguments) {
  const translator it = translator::for_locale("it");
  const translator en;
  // One pattern translates differently in each context, and the argument is filled into the
  // translated pattern.
  EXPECT_EQ(it.format_context("time", " at %s", "7:05"), " alle 7:05");
  EXPECT_EQ(it.format_context("position", " at %s", "1+200"), " a 1+200");
  EXPECT_EQ(en.format_context("time", " at %s", "7:05"), " at 7:05");
}

// The same values written for a person in each language: a decimal comma in
// Italian, a point in English, the digits alike.
TEST(translation, numbers_take_the_languages_decimal_separator) {
  struct number_case {
    double value;
    int decimals;
    const char* english;
    const char* italian;
  };
  // number writes a fixed count of decimals with no thousands grouping and rounds 22.44 to one
  // place as 22.4. decimal rewrites an already formatted English number, swapping its point for
  // the language's separator.
  const number_case cases[] = {
      {0.5, 2, "0.50", "0,50"},
      {22.44, 1, "22.4", "22,4"},
      {-3.25, 2, "-3.25", "-3,25"},
      {1500, 0, "1500", "1500"},
      {1234567.891, 3, "1234567.891", "1234567,891"},
  };
  const translator it = translator::for_locale("it_IT.UTF-8");
  const translator en;
  for (const number_case& c : cases) {
    EXPECT_EQ(en.number(c.value, c.decimals), c.english) << c.value;
    EXPECT_EQ(it.number(c.value, c.decimals), c.italian) << c.value;
    EXPECT_EQ(it.decimal(c.english), c.italian) << c.value;
    EXPECT_EQ(en.decimal(c.english), c.english) << c.value;
  }
  // The sign, space and percent sign around the number pass through decimal unchanged.
  EXPECT_EQ(it.decimal("+29.4 %"), "+29,4 %");
}

// Only the system reason texts the catalogue knows are translated. An unknown text, or any text
// given a default English translator, comes back unchanged.
TEST(translation, system_reasons_read_in_italian_when_known) {
  const translator it = translator::for_locale("it");
  EXPECT_EQ(system_reason("No such file or directory", it),
            "File o cartella inesistente");
  EXPECT_EQ(system_reason("Permission denied", it), "Permesso negato");
  EXPECT_EQ(system_reason("Permission denied", translator()),
            "Permission denied");
  EXPECT_EQ(system_reason("Some reason of another system", it),
            "Some reason of another system");
}

// A compiler's detail is worded in each language from its pattern, its
// 8-bit arguments and the system's reasons among them; English is the
// detail as recorded. Either way the detail is UTF-8.
TEST(translation, worded_details_read_in_italian) {
  // A worded_detail holds the English pattern, its 8-bit string arguments and the indexes of the
  // arguments that are system reasons; {0} marks the first one.
  struct detail_case {
    worded_detail worded;
    const char* recorded;
    const char* english;  // UTF-8, like every detail
    const char* italian;
  } cases[] = {
      {{"\"%s\" is not a whole number", {"sette"}, {}},
       "\"sette\" is not a whole number",
       "\"sette\" is not a whole number",
       "\"sette\" non \xc3\xa8 un numero intero"},
      {{"cannot open the file: %s", {"No such file or directory"}, {0}},
       "cannot open the file: No such file or directory",
       "cannot open the file: No such file or directory",
       "impossibile aprire il file: File o cartella inesistente"},
      {{"\"%s\" is not a number", {"citt\xe0"}, {}},
       "\"citt\xe0\" is not a number",
       "\"citt\xc3\xa0\" is not a number",
       "\"citt\xc3\xa0\" non \xc3\xa8 un numero"},
      {{},
       "a detail without wording",
       "a detail without wording",
       "a detail without wording"},
  };
  for (const detail_case& c : cases) {
    diagnostic d;
    d.codice = code_number(error_code::reading_failure);
    d.detail = c.recorded;
    d.worded = c.worded;
    // The English detail is the recorded text converted to UTF-8, so an 8-bit argument becomes a
    // two-byte sequence. The Italian detail fills the translated pattern with the same converted
    // arguments and passes each system-reason argument through system_reason. With no pattern,
    // both languages give the recorded detail.
    EXPECT_EQ(describe(d).detail, c.english);
    EXPECT_EQ(describe(d, translator::for_locale("it")).detail, c.italian)
        << c.recorded;
  }
}

}  // namespace
}  // namespace scenario
