// The quiz editor's portable model (tools/editor/editor_quiz.cpp): the
// manifest it composes is read by the builder's own reader to the quiz it
// holds; a diagnostic's line leads to the field typed; the answer guessed
// from a file name; free picture names; and a manifest opened and saved
// again keeps its author's comments and the lines the editor does not read,
// while a manifest the editor or unpack wrote is saved exactly as a quiz made
// in the editor.
#include "tools/editor/editor_quiz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "quiz/settings.h"
#include "tests/unit/quiz_source_expect.h"
#include "tools/builder/code_page.h"
#include "tools/builder/manifest.h"
#include "tools/builder/quiz_fields.h"
#include "tools/editor/edit_history.h"
#include "tools/editor/field_controls.h"

namespace {

// Every composing and opening below passes this same header. A quiz with no layout is written
// beneath it, while the expected texts of opened manifests do not contain it: an author's file
// must not gain the editor's line by being saved.
const char kComment[] = "# Quiz enregistré par l'éditeur de quiz.\n";

// The opener takes a file's raw bytes, so a byte order mark, a CR or a broken UTF-8 byte in a
// test's text reaches it unchanged.
std::vector<unsigned char> Bytes(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

// Nothing here asks whether the builder would accept the text: several cases open lines its reader
// refuses, and the editor must still hold them.
EditorQuiz Opened(const std::string& manifest) {
  EditorQuiz quiz;
  EditorQuizFromManifest(Bytes(manifest), kComment, quiz);
  return quiz;
}

// Gives the text alone; a test that also needs what each line stands for calls ComposeManifest
// itself.
std::string Composed(const EditorQuiz& quiz) {
  return ComposeManifest(quiz, kComment).text;
}

// The same quiz without what it was opened from: as if made in the editor.
EditorQuiz MadeHere(EditorQuiz quiz) {
  // The quiz was taken by value, so the caller's own keeps its layout and blocks. Both kinds of
  // link to the opened text are cut, the quiz's and each question's, so that composing has only
  // the values to go by.
  quiz.layout = nullptr;
  for (EditorQuestion& question : quiz.questions) question.block = nullptr;
  return quiz;
}

// What the builder's reader made of a text. The unique_ptr makes the struct move-only, so
// returning it hands over one pointer and never copies the QuizSource. After a refusal, report
// says why and ok is false.
struct ReadBack {
  std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
  Report report;
  bool ok = false;
};

// Each reading gives the same manifest name, so the messages of two texts can be compared as plain
// strings, as the test on kept lines does.
ReadBack Read(const std::string& manifest) {
  ReadBack read;
  read.ok = ParseManifest(reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), kManifestName,
                          *read.source, read.report);
  return read;
}

// The reader's texts are in code page 1252 and the editor's in UTF-8, so an expected text is
// converted before comparing: "É" is two bytes in the editor (C3 89) and one in the source (C9).
// The check is an EXPECT because an ASSERT can't be used in a function that returns a value.
std::string Cp1252(const std::string& utf8) {
  std::string bytes;
  EXPECT_EQ(1, Utf8ToCp1252(utf8, bytes, nullptr)) << utf8;
  return bytes;
}

// Warnings are included along with errors, in report order, one to a line; an empty report gives
// an empty string. Errors, further down, leaves the warnings out.
std::string Messages(const Report& report) {
  std::string all;
  for (const Diagnostic& diagnostic : report.items) all += FormatDiagnostic(diagnostic) + "\n";
  return all;
}
// A test's name from its case's name, blanks made underscores.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  // GoogleTest takes only letters, digits and underscores in a parameter's name, and no name twice
  // in a suite. "two answers" becomes "two_answers"; other punctuation would pass through here
  // unchanged and be refused, so a case's name must be words and digits.
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c) name += *c == ' ' ? '_' : *c;
  return name;
}

// Each call takes a new id, so two questions with the same texts still differ for whatever follows
// a question by its id. No picture bytes are given: only the file name is known, as in a manifest
// just opened.
EditorQuestion Question(const std::string& picture, const std::string& answer) {
  EditorQuestion question;
  question.id = NewQuestionId();
  question.picture = picture;
  question.texts[kAnswer] = answer;
  return question;
}

// The valid quiz most tests start from: two questions and two codes, since a quiz has one code per
// possible score of 1 or more. Clearing comes first so that the settings hold their defaults, and
// a case then changes only what it is about.
EditorQuiz TwoQuestions() {
  EditorQuiz quiz;
  ClearEditorQuiz(quiz);
  quiz.texts[kTitle] = "Les animaux";
  quiz.questions = {Question("chat.jpg", "CHAT"), Question("chien.jpg", "CHIEN")};
  quiz.codes = {"UN", "DEUX"};
  return quiz;
}

// ---- Composing a quiz made in the editor ----

struct ComposeCase {
  const char* name;
  // Changes a fresh TwoQuestions in place, so cases can't affect each other.
  std::function<void(EditorQuiz&)> make;
};

// Every case here must be accepted by the reader, so its texts have to stay inside code page 1252
// and within their fields' limits. Refused values belong in kLeadCases.
const ComposeCase kComposeCases[] = {
    {"plain", [](EditorQuiz&) {}},
    {"accents",
     [](EditorQuiz& q) {
       // These texts go beyond plain accented letters: the dash, the ellipsis and "œ" sit at 97,
       // 85 and 9C in code page 1252, a range where Latin-1 has only control characters. A
       // conversion that treated the two as the same would fail here.
       q.texts[kTitle] = "Été à la mer";
       q.texts[kAuthor] = "Zoé Lefèvre";
       q.texts[kExplanation] = "Écrivez « le nom » — sans faute…";
       q.questions[0].texts[kAnswer] = "ÉLÉPHANT";
       q.questions[1].texts[kThirdText] = "Cœur";
       q.codes[1] = "Œuvre n°2";
     }},
    {"two answers",
     [](EditorQuiz& q) {
       // Only the first question gets a second answer; the other must read back with an empty one
       // and still be accepted.
       q.answersPerQuestion = 2;
       q.questions[0].texts[kAltAnswer] = "MINOU";
       q.rating = kRatingAcceptSecondAnswer;
     }},
    {"hint mode 2",
     [](EditorQuiz& q) {
       // The second question is left without a hint, which must read back as empty, not as an
       // error.
       q.hintMode = 2;
       q.questions[0].texts[kHint] = "Il miaule.";
     }},
    {"hint mode 3",
     [](EditorQuiz& q) {
       q.hintMode = 3;
       q.questions[0].texts[kHint] = "Il miaule.";
       // The blanks at both ends belong to the hint and must survive the trip through a line whose
       // value is otherwise trimmed. Quotes are what keep them, as the opened title "  Été  "
       // shows further down.
       q.questions[1].texts[kSecondHint] = "  Il aboie.  ";
     }},
    {"hint mode 4",
     [](EditorQuiz& q) {
       // Here the quotes are part of the text itself, so they must come back and not be taken for
       // the ones that protect blanks.
       q.hintMode = 4;
       q.questions[1].texts[kHint] = "\"entre guillemets\"";
     }},
    {"codes",
     [](EditorQuiz& q) {
       // Three different rules at once: an empty code is allowed, a bar is allowed in a code
       // though a title refuses it, and the third code has no score in a quiz of two questions, so
       // the reader must not count it.
       q.codes = {"", "A|B", "de trop"};
     }},
    {"settings",
     [](EditorQuiz& q) {
       // Every setting leaves its default, including a negative variant and a text with blanks at
       // both ends, so a line left out by the writer can't pass unnoticed.
       q.texts[kWebAddress] = "www.exemple.fr";
       q.rating = kRatingIgnoreAccentsAndCase;
       q.texts[kVariant] = "-1";
       q.red = 246;
       q.green = 199;
       q.blue = 96;
       q.texts[kExtra1] = "CE1";
       q.texts[kExtra2] = " deux ";
     }},
    {"no picture", [](EditorQuiz& q) { q.questions[1].picture.clear(); }},
};

class ComposedQuiz : public testing::TestWithParam<ComposeCase> {};

// Goes round the whole loop: the editor's quiz is composed, the text is read by the builder, each
// value is compared, and the builder's own writer must then give the same text. A change to either
// writer alone breaks the last step.
TEST_P(ComposedQuiz, ReadsBackToTheQuizAsWriteManifestWritesIt) {
  EditorQuiz quiz = TwoQuestions();
  GetParam().make(quiz);
  const ComposedManifest composed = ComposeManifest(quiz, kComment);
  const ReadBack read = Read(composed.text);
  ASSERT_TRUE(read.ok) << Messages(read.report);
  const QuizSource& source = *read.source;
  for (const FieldDescription& field : kFields) {
    // The table gives a pointer to the member of QuizSource that holds a field's text, or null
    // where there is no such member. The null ones (numbers, address, question fields) are
    // compared by hand below, so a new field without a pointer needs a check of its own there.
    if (field.text != nullptr) EXPECT_EQ(Cp1252(quiz.texts[field.key]), source.*field.text) << field.written;
  }
  EXPECT_EQ(Cp1252(quiz.texts[kWebAddress]), source.webAddress);
  // The editor holds the variant as typed and the source holds a number. Comparing through
  // to_string works only for a variant written in its shortest form: "-1" matches, "007" would
  // not.
  EXPECT_EQ(quiz.texts[kVariant], std::to_string(source.variant));
  EXPECT_EQ(quiz.answersPerQuestion, source.answersPerQuestion);
  EXPECT_EQ(quiz.hintMode, source.hintMode);
  EXPECT_EQ(quiz.rating, source.rating);
  // The three channels are compared as one vector, so a failure prints the whole colour.
  EXPECT_EQ((std::vector<int>{quiz.red, quiz.green, quiz.blue}),
            (std::vector<int>{source.red, source.green, source.blue}));
  ASSERT_EQ(2, source.questionCount);
  for (int k = 0; k < 2; ++k) {
    const EditorQuestion& question = quiz.questions[k];
    // This name hides the ReadBack of the same name for the rest of the loop body.
    const SourceQuestion& read = source.questions[k];
    EXPECT_EQ(question.picture, read.picture);
    EXPECT_EQ(Cp1252(question.texts[kAnswer]), read.answer);
    EXPECT_EQ(Cp1252(question.texts[kThirdText]), read.thirdText);
    // A second answer counts only when the quiz asks for two, and hints only in the modes that
    // have them, so the expected text is empty otherwise, whatever the editor's quiz holds.
    EXPECT_EQ(quiz.answersPerQuestion == 2 ? Cp1252(question.texts[kAltAnswer]) : "", read.altAnswer);
    EXPECT_EQ(HintModeHasHints(quiz.hintMode) ? Cp1252(question.texts[kHint]) : "", read.hint);
    EXPECT_EQ(HintModeHasSecondHints(quiz.hintMode) ? Cp1252(question.texts[kSecondHint]) : "", read.secondHint);
  }
  ASSERT_EQ(2, source.codeCount);  // a code past the last score is not kept
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Cp1252(quiz.codes[k]), source.codes[k]);
  // The builder's own writer writes the same text for the quiz it read (which keeps no code past the last score).
  if (quiz.codes.size() == quiz.questions.size()) {
    EXPECT_EQ(WriteManifest(source, kComment), composed.text);
  }
  // Every line is one, and says what it holds.
  EXPECT_EQ(std::count(composed.text.begin(), composed.text.end(), '\n'), static_cast<long>(composed.lines.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposedQuiz, testing::ValuesIn(kComposeCases), CaseName<ComposeCase>);

// ---- A diagnostic's line, and the field it leads to ----

struct LeadCase {
  const char* name;
  std::function<void(EditorQuiz&)> fault;
  LineKind kind;
  Key key;
  // Counted from 0; -1 when the line is in no question.
  int question;
  // Index in the quiz's codes, from 0; -1 when the line is not a code.
  int code;
  Key field;  // the field the diagnostic itself names
};

const LeadCase kLeadCases[] = {
    {"a title with a bar", [](EditorQuiz& q) { q.texts[kTitle] = "A|B"; }, kLineHeaderField, kTitle, -1, -1, kTitle},
    {"a variant not a number", [](EditorQuiz& q) { q.texts[kVariant] = "dix"; }, kLineHeaderField, kVariant, -1, -1,
     kVariant},
    {"an address of another kind", [](EditorQuiz& q) { q.texts[kWebAddress] = "ftp://x"; }, kLineHeaderField,
     kWebAddress, -1, -1, kWebAddress},
    {"the second answer empty", [](EditorQuiz& q) { q.questions[1].texts[kAnswer].clear(); }, kLineQuestionField,
     kAnswer, 1, -1, kAnswer},
    {"a character outside the code page in a hint",
     [](EditorQuiz& q) {
       // The mode must be one with hints: with none, the hint would not be read and its letters
       // could raise nothing. "Ł" and "ź" have no place in code page 1252, though "ó" does.
       q.hintMode = 2;
       q.questions[0].texts[kHint] = "Łódź";
     },
     kLineQuestionField, kHint, 0, -1, kHint},
    {"a code too long", [](EditorQuiz& q) { q.codes[1] = std::string(300, 'X'); }, kLineCode, kCode, -1, 1, kCode},
    {"a code missing", [](EditorQuiz& q) { q.questions.push_back(Question("c.jpg", "C")); }, kLineCodes, kKeyCount, -1,
     -1, kCode},
};

class DiagnosticLead : public testing::TestWithParam<LeadCase> {};

// The reader knows only line numbers and the editor only its fields; the composed line table joins
// them. This holds the two together for each kind of fault.
TEST_P(DiagnosticLead, NamesTheLineOfTheField) {
  EditorQuiz quiz = TwoQuestions();
  GetParam().fault(quiz);
  const ComposedManifest composed = ComposeManifest(quiz, kComment);
  const ReadBack read = Read(composed.text);
  ASSERT_FALSE(read.ok);
  const Diagnostic* error = nullptr;
  for (const Diagnostic& diagnostic : read.report.items) {
    // Warnings are passed over. With several errors the last one would be kept, so a case should
    // cause a single one.
    if (diagnostic.error) error = &diagnostic;
  }
  ASSERT_NE(nullptr, error);
  const int line = error->line;
  ASSERT_GE(line, 1) << FormatDiagnostic(*error);
  ASSERT_LE(line, static_cast<int>(composed.lines.size()));
  const ManifestLine& info = composed.lines[line - 1];
  EXPECT_EQ(GetParam().kind, info.kind) << FormatDiagnostic(*error);
  EXPECT_EQ(GetParam().key, info.key);
  EXPECT_EQ(GetParam().question, info.question);
  EXPECT_EQ(GetParam().code, info.code);
  // The diagnostic carries its field and question itself, as the problems list takes them.
  EXPECT_EQ(GetParam().field, error->field);
  EXPECT_EQ(GetParam().question, error->question);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiagnosticLead, testing::ValuesIn(kLeadCases), CaseName<LeadCase>);

// A diagnostic on a question's "[question]" line, or on no line, is about the
// field it names: the problems list leads there, not to the question alone.
TEST(DiagnosticSubject, IsTheFieldTheDiagnosticNamesWhenItsLineNamesNone) {
  // The quiz has to be opened from a text to get this fault. A quiz made in the editor writes an
  // answer line even when it is empty, so the error falls on that line; here there is no such
  // line, and saving unchanged adds none.
  const EditorQuiz opened = Opened("titre : T\n\n[question]\nimage : a.jpg\n\n[codes]\ncode : A\n");
  const ComposedManifest composed = ComposeManifest(opened, kComment);
  const ReadBack read = Read(composed.text);
  ASSERT_EQ(1, read.report.errors) << Messages(read.report);
  const Diagnostic& noAnswer = read.report.items[0];
  ASSERT_EQ(kLineQuestion, composed.lines[noAnswer.line - 1].kind) << FormatDiagnostic(noAnswer);
  // The line is only "[question]", so its kind gives way to the field and question the diagnostic
  // names: the answer of question 0.
  const ManifestLine subject = DiagnosticSubject(noAnswer, composed);
  EXPECT_EQ(kLineQuestionField, subject.kind);
  EXPECT_EQ(kAnswer, subject.key);
  EXPECT_EQ(0, subject.question);

  const struct {
    int line;
    Key field;
    int question;
    LineKind kind;
    Key key;
  } cases[] = {
      {0, kTitle, -1, kLineHeaderField, kTitle},  // a text the player's header cuts, named by the build
      {0, kHint, 0, kLineQuestionField, kHint},  {0, kKeyCount, -1, kLineOther, kKeyCount},  // about the whole quiz
      {0, kHint, -1, kLineOther, kKeyCount},   // a question's field with no question
      {99, kTitle, 5, kLineOther, kKeyCount},  // a header field said to be in a question
  };
  for (const auto& c : cases) {
    Diagnostic diagnostic;
    diagnostic.where = "quiz.txt";
    diagnostic.line = c.line;
    diagnostic.field = c.field;
    diagnostic.question = c.question;
    const ManifestLine got = DiagnosticSubject(diagnostic, composed);
    EXPECT_EQ(c.kind, got.kind) << c.field << " " << c.question;
    EXPECT_EQ(c.key, got.key) << c.field << " " << c.question;
  }
}

// ---- The answer guessed from a picture's file name ----

TEST(GuessAnswer, IsTheNameInPlainCapitals) {
  // The folder goes, with either kind of slash, then the extension from the last dot, unless that
  // dot opens the name: ".cache" stays whole. Underscores count as blanks, runs shrink to one and
  // the ends are trimmed: "__deux__  blancs_" gives "DEUX BLANCS". A bar is dropped, as a title or
  // an answer can't hold one.
  const struct {
    const char* file;
    const char* guess;
  } cases[] = {
      {"chat.jpg", "CHAT"},
      {"Éléphant_gris.jpg", "ELEPHANT GRIS"},
      {"C:\\Images\\grenouille.png", "GRENOUILLE"},
      {"/home/zoe/photos/Arc de triomphe.JPEG", "ARC DE TRIOMPHE"},
      {"__deux__  blancs_.png", "DEUX BLANCS"},
      {"cœur.png", "COEUR"},
      {"Straße.jpg", "STRASSE"},
      {"ça_c'est-ça.gif", "CA C'EST-CA"},
      {"a|b.jpg", "AB"},
      {"Łódź.jpg", "OD"},  // letters outside code page 1252 are left out
      {"sans extension", "SANS EXTENSION"},
      {".cache", ".CACHE"},
      {"trois.points.bmp", "TROIS.POINTS"},
      {"\xC3.jpg", ""},  // a broken UTF-8 byte is left out
  };
  for (const auto& c : cases) EXPECT_EQ(c.guess, GuessAnswer(c.file)) << c.file;
}

// ---- A free name for a new picture ----

TEST(FreePictureName, NumbersTheNameUntilItIsFree) {
  // Numbering starts at 2 and goes in before the extension, again from the last dot: "a.b.png"
  // becomes "a.b (2).png". A name that only begins with a dot has no extension, so its number goes
  // at the end.
  const struct {
    const char* wanted;
    std::set<std::string> taken;
    const char* name;
  } cases[] = {
      {"chat.jpg", {}, "chat.jpg"},
      {"chat.jpg", {"chien.jpg"}, "chat.jpg"},
      {"chat.jpg", {"chat.jpg"}, "chat (2).jpg"},
      {"chat.jpg", {"chat.jpg", "chat (2).jpg", "chat (3).jpg"}, "chat (4).jpg"},
      {"chat", {"chat"}, "chat (2)"},
      {".png", {".png"}, ".png (2)"},
      {"a.b.png", {"a.b.png"}, "a.b (2).png"},
  };
  for (const auto& c : cases) {
    // The function asks the caller whether a name is taken and tries the next until the answer is
    // no, so the predicate must become false at some point.
    EXPECT_EQ(c.name, FreePictureName(c.wanted, [&](const std::string& name) { return c.taken.count(name) > 0; }))
        << c.wanted;
  }
}

// ---- Saving a manifest opened from a folder ----

// The lines of an author's manifest: comments at the top, before fields,
// before sections, inside a question and at the end; a key of its own
// spelling and a colour in another form.
const char kAuthored[] =
    "# Quiz des animaux, à relire avant la rentrée.\n"
    "\n"
    "# Le titre tel que les élèves le voient.\n"
    "Titre: Les animaux\n"
    "auteur : Camille\n"
    "couleur du panneau : #F6C760\n"
    "\n"
    "# La première question, la plus facile.\n"
    "[question]\n"
    "image : chat.jpg\n"
    "# sans accent\n"
    "réponse : CHAT\n"
    "\n"
    "[question]\n"
    "image : chien.jpg\n"
    "réponse : CHIEN\n"
    "\n"
    "# Les codes, un par score.\n"
    "[codes]\n"
    "code : UN\n"
    "# le dernier\n"
    "code : DEUX\n"
    "# fin du fichier\n";

// Lines the editor does not read: an unknown key in the header and in a
// question, a line without a colon, an unknown section and its lines.
const char kUnread[] =
    "titre : Essai\n"
    "couleur du fond : bleu\n"
    "pas de deux-points\n"
    "\n"
    "[question]\n"
    "réponse : UN\n"
    "note : à revoir\n"
    "\n"
    "[brouillon]\n"
    "image : x.jpg\n"
    "réponse : DEUX\n"
    "\n"
    "[question]\n"
    "réponse : TROIS\n"
    "\n"
    "[codes]\n"
    "code : A\n"
    "code : B\n";

// A manifest in the editor's order that gives two answers per question, with
// an address and a colour the reader refuses.
const char kSettings[] =
    "titre : Réglages\n"
    "réponses par question : 2\n"
    "# la couleur du sable\n"
    "couleur du panneau : sable\n"
    "# le site de la classe\n"
    "adresse web : www.classe.fr\n"
    "\n"
    "[question]\n"
    "réponse : CHAT\n"
    "# l'autre nom\n"
    "deuxième réponse : MINOU\n"
    "\n"
    "[codes]\n"
    "code : UN\n";

// Settings the reader refuses: a line kept as written until the author
// chooses that setting in the editor, even the value it already holds.
const char kRefused[] =
    "titre : Réglages refusés\n"
    "réponses par question : trois\n"
    "accents et majuscules ignorés : bof\n"
    "\n"
    "[question]\n"
    "réponse : CHAT\n"
    "\n"
    "[codes]\n"
    "code : UN\n";

// A manifest, an edit made after opening it, and the exact text that saving must give. The
// expected text is a std::string because many cases derive it from the opened one with Replaced.
struct SaveCase {
  const char* name;
  const char* opened;
  std::function<void(EditorQuiz&)> edit;
  std::string saved;
};

// Changes the first occurrence only, so the sought text must be long enough to be the right one. A
// text not found records a failure and comes back unchanged; without that test, replace would be
// given npos and throw.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The questions trade places with everything they hold, the author's lines included, while the
// codes stay where they are: a code belongs to a score, not to a question.
void Swap01(EditorQuiz& quiz) {
  std::swap(quiz.questions[0], quiz.questions[1]);
}

// The table is built at start-up, before main, and its Replaced calls read the manifests above.
// That order is sound because those are constant character arrays, ready before any code runs. A
// std::string defined in another source file would have no such guarantee.
const SaveCase kSaveCases[] = {
    {"authored unchanged", kAuthored, [](EditorQuiz&) {}, kAuthored},
    {"authored title changed", kAuthored, [](EditorQuiz& q) { q.texts[kTitle] = "Les bêtes"; },
     Replaced(kAuthored, "Titre: Les animaux\n", "Titre: Les bêtes\n")},
    {"authored colour unchanged beside a change", kAuthored, [](EditorQuiz& q) { q.texts[kAuthor] = "Zoé"; },
     Replaced(kAuthored, "auteur : Camille\n", "auteur : Zoé\n")},
    {"authored colour changed", kAuthored, [](EditorQuiz& q) { ChooseColour(q, 10, q.green, q.blue); },
     Replaced(kAuthored, "#F6C760", "10, 199, 96")},
    {"authored questions moved", kAuthored, Swap01,
     "# Quiz des animaux, à relire avant la rentrée.\n"
     "\n"
     "# Le titre tel que les élèves le voient.\n"
     "Titre: Les animaux\n"
     "auteur : Camille\n"
     "couleur du panneau : #F6C760\n"
     "\n"
     "[question]\n"
     "image : chien.jpg\n"
     "réponse : CHIEN\n"
     "\n"
     "# La première question, la plus facile.\n"
     "[question]\n"
     "image : chat.jpg\n"
     "# sans accent\n"
     "réponse : CHAT\n"
     "\n"
     "# Les codes, un par score.\n"
     "[codes]\n"
     "code : UN\n"
     "# le dernier\n"
     "code : DEUX\n"
     "# fin du fichier\n"},
    {"authored first question removed", kAuthored, [](EditorQuiz& q) { RemoveQuestion(q, 0); },
     Replaced(kAuthored,
              "\n# La première question, la plus facile.\n[question]\nimage : chat.jpg\n# sans accent\nréponse : "
              "CHAT\n",
              "")},
    {"authored last code emptied and its question removed", kAuthored,
     [](EditorQuiz& q) {
       // The code is emptied first on purpose: removing a question takes the last code along only
       // if it is empty. The other way round, "DEUX" would still be there at removal and the code
       // line would be handled differently.
       q.codes[1].clear();
       RemoveQuestion(q, 1);
     },
     "# Quiz des animaux, à relire avant la rentrée.\n"
     "\n"
     "# Le titre tel que les élèves le voient.\n"
     "Titre: Les animaux\n"
     "auteur : Camille\n"
     "couleur du panneau : #F6C760\n"
     "\n"
     "# La première question, la plus facile.\n"
     "[question]\n"
     "image : chat.jpg\n"
     "# sans accent\n"
     "réponse : CHAT\n"
     "\n"
     "# Les codes, un par score.\n"
     "[codes]\n"
     "code : UN\n"
     "# le dernier\n"
     "# fin du fichier\n"},
    {"authored fields it left out given", kAuthored,
     [](EditorQuiz& q) {
       // None of these fields has a line in the author's file, so each must be put in at its place
       // in the editor's order. The hint mode applies to the whole quiz, so question 0 gains an
       // empty "indice :" line although only question 1 has a hint.
       q.hintMode = 2;
       q.questions[1].texts[kHint] = "Il aboie.";
       q.texts[kWebAddress] = "www.exemple.fr";
       q.rating = kRatingIgnoreAccentsAndCase;
     },
     "# Quiz des animaux, à relire avant la rentrée.\n"
     "\n"
     "# Le titre tel que les élèves le voient.\n"
     "Titre: Les animaux\n"
     "auteur : Camille\n"
     "mode des indices : 2\n"
     "couleur du panneau : #F6C760\n"
     "adresse web : www.exemple.fr\n"
     "accents et majuscules ignorés : oui\n"
     "\n"
     "# La première question, la plus facile.\n"
     "[question]\n"
     "image : chat.jpg\n"
     "# sans accent\n"
     "réponse : CHAT\n"
     "indice :\n"
     "\n"
     "[question]\n"
     "image : chien.jpg\n"
     "réponse : CHIEN\n"
     "indice : Il aboie.\n"
     "\n"
     "# Les codes, un par score.\n"
     "[codes]\n"
     "code : UN\n"
     "# le dernier\n"
     "code : DEUX\n"
     "# fin du fichier\n"},
    {"authored question added", kAuthored,
     [](EditorQuiz& q) { AddPictureQuestion(q, "C:\\Images\\vache.jpg", nullptr); },
     Replaced(Replaced(kAuthored, "\n# Les codes",
                       "\n[question]\nimage : vache.jpg\nréponse : VACHE\ntroisième texte :\n\n# Les codes"),
              "code : DEUX\n", "code : DEUX\ncode :\n")},
    {"unread unchanged", kUnread, [](EditorQuiz&) {}, kUnread},
    {"unread questions moved", kUnread, Swap01,
     "titre : Essai\n"
     "couleur du fond : bleu\n"
     "pas de deux-points\n"
     "\n"
     "[brouillon]\n"
     "image : x.jpg\n"
     "réponse : DEUX\n"
     "\n"
     "[question]\n"
     "réponse : TROIS\n"
     "\n"
     "[question]\n"
     "réponse : UN\n"
     "note : à revoir\n"
     "\n"
     "[codes]\n"
     "code : A\n"
     "code : B\n"},
    {"settings unchanged", kSettings, [](EditorQuiz&) {}, kSettings},
    {"settings one answer", kSettings, [](EditorQuiz& q) { q.answersPerQuestion = 1; },
     Replaced(Replaced(kSettings, "réponses par question : 2\n", "réponses par question : 1\n"),
              "deuxième réponse : MINOU\n", "")},
    {"settings address cleared", kSettings, [](EditorQuiz& q) { q.texts[kWebAddress].clear(); },
     Replaced(kSettings, "adresse web : www.classe.fr\n", "")},
    {"settings colour chosen", kSettings, [](EditorQuiz& q) { ChooseColour(q, 1, 2, 3); },
     Replaced(kSettings, ": sable", ": 1, 2, 3")},
    {"settings default colour chosen", kSettings, [](EditorQuiz& q) { ChooseColour(q, q.red, q.green, q.blue); },
     Replaced(kSettings, ": sable", ": 90, 95, 150")},
    {"refused settings kept beside a change", kRefused, [](EditorQuiz& q) { q.texts[kTitle] = "Autres"; },
     Replaced(kRefused, "Réglages refusés", "Autres")},
    {"refused number chosen", kRefused, [](EditorQuiz& q) { ChooseNumber(q, kAnswers, 1); },
     Replaced(kRefused, ": trois", ": 1")},
    {"refused number chosen two", kRefused, [](EditorQuiz& q) { ChooseNumber(q, kAnswers, 2); },
     Replaced(Replaced(kRefused, ": trois", ": 2"), "réponse : CHAT\n", "réponse : CHAT\ndeuxième réponse :\n")},
    {"refused option chosen off", kRefused, [](EditorQuiz& q) { ChooseOption(q, kIgnoreAccents, false); },
     Replaced(kRefused, "accents et majuscules ignorés : bof\n", "")},
    {"refused option chosen on", kRefused, [](EditorQuiz& q) { ChooseOption(q, kIgnoreAccents, true); },
     Replaced(kRefused, ": bof", ": oui")},
    {"crlf and byte order mark",
     "\xEF\xBB\xBFtitre : A\r\n\r\n[question]\r\nréponse : X\r\n\r\n[codes]\r\ncode : C\r\n",
     [](EditorQuiz& q) {
       q.texts[kTitle] = "B";
       // The call runs before the vector is indexed, so its growing does no harm, and the index it
       // returns is the new question's. The empty path leaves picture and answer empty. A second
       // question means a second score, hence the added "code :" line, and the new lines take the
       // file's CR LF.
       q.questions[AddPictureQuestion(q, "", nullptr)].texts[kAnswer] = "Y";
     },
     "\xEF\xBB\xBFtitre : B\r\n\r\n[question]\r\nréponse : X\r\n\r\n[question]\r\nréponse : Y\r\ntroisième "
     "texte :\r\n\r\n[codes]\r\ncode : C\r\ncode :\r\n"},
    {"each kept line with its own line end",
     "titre : A\r\n[question]\nimage : fin.jpg\r\r\nréponse : X\r\n[codes]\r\ncode : C\r\n",
     [](EditorQuiz& q) { q.texts[kTitle] = "B"; },
     "titre : B\r\n[question]\nimage : fin.jpg\r\r\nréponse : X\r\n[codes]\r\ncode : C\r\n"},
    {"no last line end", "titre : A\n[question]\nréponse : X\n[codes]\ncode : C",
     [](EditorQuiz& q) { q.codes[0] = "D"; }, "titre : A\n[question]\nréponse : X\n[codes]\ncode : D"},
    {"no codes", "# sans codes\n\n[question]\nréponse : X\n# à la fin\n", [](EditorQuiz&) {},
     "# sans codes\n\n[question]\nréponse : X\n\n[codes]\n# Un code par score : le premier est montré pour 1 bonne "
     "réponse.\ncode :\n# à la fin\n"},
    {"a second answer allowed later", "[question]\nréponse : CHAT\ndeuxième réponse : MINOU\n",
     [](EditorQuiz& q) { q.answersPerQuestion = 2; },
     "réponses par question : 2\n[question]\nréponse : CHAT\ndeuxième réponse : MINOU\n\n[codes]\n# Un code par "
     "score : le premier est montré pour 1 bonne réponse.\ncode :\n"},
};

class SavedManifest : public testing::TestWithParam<SaveCase> {};

// The exact text is checked first, then its meaning: the builder must read the saved file as it
// reads the same quiz written from nothing. The second check would catch a kept line that no
// longer agrees with the value the editor holds.
TEST_P(SavedManifest, KeepsTheAuthorsLinesAndReadsAsTheQuiz) {
  EditorQuiz quiz = Opened(GetParam().opened);
  GetParam().edit(quiz);
  const ComposedManifest composed = ComposeManifest(quiz, kComment);
  EXPECT_EQ(GetParam().saved, composed.text);
  // A last line without a line end still counts: "no last line end" has four line ends and five
  // lines. back() needs a text that is not empty, which holds for every case here.
  EXPECT_EQ(std::count(composed.text.begin(), composed.text.end(), '\n') + (composed.text.back() == '\n' ? 0 : 1),
            static_cast<long>(composed.lines.size()));
  // The builder reads it as the quiz the editor holds, written as it writes a
  // quiz made here (once the lines the reader refuses are gone).
  const ReadBack saved = Read(composed.text), made = Read(Composed(MadeHere(quiz)));
  // A file the builder accepted before the edit must still be accepted after it. For one it
  // refused, nothing is asked, since the edit may leave the refused line in place.
  if (Read(GetParam().opened).ok) {
    EXPECT_TRUE(saved.ok) << Messages(saved.report);
  }
  // The sources are compared only when both readings succeed; after a refusal a source may be half
  // filled.
  if (made.ok && saved.ok) ExpectSameSource(*made.source, *saved.source);
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedManifest, testing::ValuesIn(kSaveCases), CaseName<SaveCase>);

TEST(OpenedManifest, HoldsTheTextsItsLinesGive) {
  // The manifest mixes what is understood with what is doubtful: a quoted title, a number with
  // leading zeros, a colour in hexadecimal, a second title line, and a hint without a hint mode.
  const EditorQuiz quiz = Opened(
      "titre : \"  Été  \"\nvariante : 007\ncouleur du panneau : #F6C760\naccents et majuscules ignorés : Oui\n"
      "titre : deux fois\n[question]\nimage : Éléphant gris.jpg\nréponse : A|B\ntroisième texte : Łódź\n"
      "indice : sans mode\n[codes]\ncode : UN\ncode : DEUX\ncode : TROIS\n");
  // The quotes are taken off and the blanks inside them kept; the first title wins over "deux
  // fois".
  EXPECT_EQ("  Été  ", quiz.texts[kTitle]);
  // Kept as typed, not turned into 7, so that saving does not rewrite the author's line.
  EXPECT_EQ("007", quiz.texts[kVariant]);
  // F6, C7 and 60 in hexadecimal are 246, 199 and 96.
  EXPECT_EQ((std::vector<int>{246, 199, 96}), (std::vector<int>{quiz.red, quiz.green, quiz.blue}));
  EXPECT_EQ(kRatingIgnoreAccentsAndCase, quiz.rating);
  ASSERT_EQ(1u, quiz.questions.size());
  EXPECT_EQ("Éléphant gris.jpg", quiz.questions[0].picture);
  // Texts the reader refuses are held as written, for the checks to name.
  EXPECT_EQ("A|B", quiz.questions[0].texts[kAnswer]);
  // These letters can't be converted to code page 1252, which would lose them; the editor holds
  // UTF-8 and so can show the author what was written.
  EXPECT_EQ("Łódź", quiz.questions[0].texts[kThirdText]);
  // No mode uses the hint, yet it is held: choosing a mode later finds the text again.
  EXPECT_EQ("sans mode", quiz.questions[0].texts[kHint]);
  // Codes past the last score too.
  EXPECT_EQ((std::vector<std::string>{"UN", "DEUX", "TROIS"}), quiz.codes);
}

// The lines the editor does not read are kept, and the builder names them
// as it names them in the folder: the same words on the same lines.
TEST(OpenedManifest, KeepsTheLinesItDoesNotReadWhereTheBuilderNamesThem) {
  const EditorQuiz quiz = Opened(kUnread);
  const ComposedManifest composed = ComposeManifest(quiz, kComment);
  // Messages carry their line numbers, so equal strings mean the same words on the same lines.
  EXPECT_EQ(Messages(Read(kUnread).report), Messages(Read(composed.text).report));
  std::vector<int> kept, silent, keptQuestion;
  for (size_t k = 0; k < composed.lines.size(); ++k) {
    const ManifestLine& line = composed.lines[k];
    if (line.kind != kLineKept) continue;
    // Turned into line numbers counted from 1, as diagnostics give them.
    kept.push_back(static_cast<int>(k + 1));
    keptQuestion.push_back(line.question);
    if (line.silent) silent.push_back(static_cast<int>(k + 1));
  }
  // In kUnread these are the unknown header key (2), the line without a colon (3), the unknown key
  // "note" (7), and "[brouillon]" with its two lines (9 to 11).
  EXPECT_EQ((std::vector<int>{2, 3, 7, 9, 10, 11}), kept);
  // The header's lines belong to no question. The unknown section belongs to the question after
  // it, index 1, and so moves with it, as the case "unread questions moved" expects.
  EXPECT_EQ((std::vector<int>{-1, -1, 0, 1, 1, 1}), keptQuestion);
  // Of the unknown section only the lines under its heading are silent; the heading itself is not,
  // so the section is marked once rather than line by line.
  EXPECT_EQ((std::vector<int>{10, 11}), silent);
}

TEST(OpenedManifest, TellsWhichQuestionsHaveLinesOfTheAuthors) {
  const EditorQuiz authored = Opened(kAuthored), unread = Opened(kUnread);
  // The first question has a comment above it and one inside; the second has only lines the editor
  // reads.
  EXPECT_EQ((std::vector<bool>{true, false}),
            (std::vector<bool>{HasAuthorLines(authored.questions[0]), HasAuthorLines(authored.questions[1])}));
  // Lines not read count as the author's too: "note" in the first question, and the whole
  // "[brouillon]" section placed before the second.
  EXPECT_EQ((std::vector<bool>{true, true}),
            (std::vector<bool>{HasAuthorLines(unread.questions[0]), HasAuthorLines(unread.questions[1])}));
  EXPECT_FALSE(HasAuthorLines(Question("a.jpg", "A")));
}

// ---- Pictures made questions ----

SharedPicture PictureOf(const std::string& bytes) {
  // Any text serves as picture bytes, since these tests never decode a picture. Each call makes a
  // new object, so two calls with the same text have equal contents but different pointers.
  return std::make_shared<const PictureBytes>(bytes.begin(), bytes.end());
}

TEST(PictureQuestions, TakeAFreeNameAGuessedAnswerAndACode) {
  EditorQuiz quiz;
  ClearEditorQuiz(quiz);
  // The value returned is the new question's index. The answer is guessed from the file's own name
  // and not from the numbered one: the second picture is stored as "chat (2).jpg" but its answer
  // is "CHAT".
  EXPECT_EQ(0, AddPictureQuestion(quiz, "C:\\Images\\chat.jpg", PictureOf("chat")));
  EXPECT_EQ(1, AddPictureQuestion(quiz, "/ailleurs/chat.jpg", PictureOf("autre chat")));
  // This is a new PictureBytes object with the same contents as the first, so it is the bytes that
  // are compared and not the pointer. That is what lets two questions share one file.
  EXPECT_EQ(2, AddPictureQuestion(quiz, "chat.jpg", PictureOf("chat")));  // the same picture keeps its name
  EXPECT_EQ(3, AddPictureQuestion(quiz, "", nullptr));
  std::vector<std::string> pictures, answers;
  for (const EditorQuestion& question : quiz.questions) {
    pictures.push_back(question.picture);
    answers.push_back(question.texts[kAnswer]);
  }
  EXPECT_EQ((std::vector<std::string>{"chat.jpg", "chat (2).jpg", "chat.jpg", ""}), pictures);
  EXPECT_EQ((std::vector<std::string>{"CHAT", "CHAT", "CHAT", ""}), answers);
  // The cleared quiz started with no codes; each question added brings the code of one more score,
  // even the one without a picture.
  EXPECT_EQ(4u, quiz.codes.size());
}

TEST(PictureQuestions, ReplacedPictureIsShownAgainAndKeepsATypedAnswer) {
  EditorQuiz quiz = TwoQuestions();
  // With no answer here, the new picture's name is taken as a guess: "LOUP". The other question's
  // "CHAT" was typed and must not be replaced by "CHIEN".
  quiz.questions[1].texts[kAnswer].clear();
  // A number standing for thumbnails already made. It must not outlive the picture it shows, or
  // the editor would go on drawing the old one.
  for (EditorQuestion& question : quiz.questions) question.thumbnail = 7;
  ReplacePicture(quiz, 0, "D:\\chien.jpg", PictureOf("un autre chien"));  // chien.jpg is question 2's, without bytes
  ReplacePicture(quiz, 1, "loup.png", PictureOf("loup"));
  EXPECT_EQ("chien (2).jpg", quiz.questions[0].picture);
  EXPECT_EQ("CHAT", quiz.questions[0].texts[kAnswer]);
  EXPECT_EQ("loup.png", quiz.questions[1].picture);
  EXPECT_EQ("LOUP", quiz.questions[1].texts[kAnswer]);
  for (const EditorQuestion& question : quiz.questions) {
    EXPECT_EQ(kThumbnailNotMade, question.thumbnail);
    // An ASSERT, because the bytes are read through the pointer just below.
    ASSERT_TRUE(HasPictureBytes(question));
  }
  EXPECT_EQ("loup", std::string(quiz.questions[1].pictureBytes->begin(), quiz.questions[1].pictureBytes->end()));
}

TEST(PictureQuestions, RemovedQuestionTakesOnlyAnEmptyCodeWithIt) {
  EditorQuiz quiz = TwoQuestions();
  // The question removed is the first but the code that goes is the last: two scores become one,
  // and the code of the score that no longer exists was empty.
  quiz.codes = {"UN", ""};
  RemoveQuestion(quiz, 0);
  EXPECT_EQ((std::vector<std::string>{"UN"}), quiz.codes);
  quiz.questions.push_back(Question("c.jpg", "C"));
  quiz.codes = {"UN", "DEUX"};
  RemoveQuestion(quiz, 1);
  EXPECT_EQ((std::vector<std::string>{"UN", "DEUX"}), quiz.codes);  // typed: kept, past the last score
  ASSERT_EQ(1u, quiz.questions.size());
  EXPECT_EQ("CHIEN", quiz.questions[0].texts[kAnswer]);
}

TEST(PictureQuestions, DuplicateIsACopyRightAfterWithItsOwnIdAndAScore) {
  // The key is spelled "reponse" without its accent, which the reader takes for the same key. The
  // comment stands before the first question, the one about to be duplicated.
  EditorQuiz quiz = Opened(
      "titre : Les animaux\n\n# le chat\n[question]\nimage : chat.jpg\nreponse : CHAT\n"
      "\n[question]\nimage : chien.jpg\nreponse : CHIEN\n\n[codes]\ncode : UN\ncode : DEUX\n");
  ASSERT_EQ(2u, quiz.questions.size());
  // An opened manifest gives only a name. With the bytes known, the copy is seen to hold the same
  // picture and keeps "chat.jpg" instead of getting a number.
  quiz.questions[0].pictureBytes = PictureOf("chat");
  EXPECT_EQ(1, DuplicateQuestion(quiz, 0));
  ASSERT_EQ(3u, quiz.questions.size());
  // These references point into the vector and are no longer valid once it grows, so they must not
  // be used after the resize below.
  const EditorQuestion &original = quiz.questions[0], &copy = quiz.questions[1];
  EXPECT_NE(original.id, copy.id);
  EXPECT_EQ("chat.jpg", copy.picture);  // the same bytes keep the same name
  // Compares the pointers: original and copy share one block of bytes.
  EXPECT_EQ(original.pictureBytes, copy.pictureBytes);
  EXPECT_EQ("CHAT", copy.texts[kAnswer]);
  EXPECT_EQ("CHIEN", quiz.questions[2].texts[kAnswer]);
  // Three questions have three scores; the new one comes last, with an empty code, and the typed
  // codes keep their scores.
  EXPECT_EQ((std::vector<std::string>{"UN", "DEUX", ""}), quiz.codes);
  // The author's comment stays once, before the original.
  const std::string text = Composed(quiz);
  EXPECT_EQ(1, std::count(text.begin(), text.end(), '#')) << text;
  const ReadBack read = Read(text);
  ASSERT_EQ(3, read.source->questionCount) << text;
  EXPECT_STREQ("CHAT", read.source->questions[1].answer);
  EXPECT_EQ("chat.jpg", read.source->questions[1].picture);

  // The quiz has questions 0 to 2, so index 3 names none and the quiz is left alone.
  EXPECT_EQ(-1, DuplicateQuestion(quiz, 3));
  // Fills the quiz up to its limit with copies of one question. They share an id, which does not
  // matter here because only the count is tested.
  quiz.questions.resize(kMaxQuestions, Question("x.jpg", "X"));
  EXPECT_EQ(-1, DuplicateQuestion(quiz, 0));  // no room
  EXPECT_EQ(static_cast<size_t>(kMaxQuestions), quiz.questions.size());
}

// ---- A draft tried ----

std::string Errors(const Report& report) {
  // For a test where warnings are allowed: an empty result means that nothing stops the quiz from
  // being built.
  std::string all;
  for (const Diagnostic& diagnostic : report.items) {
    if (diagnostic.error) all += FormatDiagnostic(diagnostic) + "\n";
  }
  return all;
}

TEST(QuizToTry, PlaysQuestionsWithoutAnAnswerAndRefusesOnlyAnUnplayableQuiz) {
  EditorQuiz quiz = TwoQuestions();
  quiz.questions.push_back(Question("loup.jpg", ""));
  // Blanks alone count as no answer, just as an empty text does.
  quiz.questions.push_back(Question("ours.jpg", "  "));
  quiz.codes = {"UN", "", ""};                       // a score's code left out, two empty
  ASSERT_NE(0, Read(Composed(quiz)).report.errors);  // what "Créer le quiz" refuses
  // Works on a copy: answers not typed are given kAnswerNotTyped and the codes are completed, so
  // that a draft can be played before it is finished.
  const EditorQuiz tried = QuizToTry(quiz);
  const ReadBack read = Read(Composed(tried));
  EXPECT_TRUE(read.ok);
  EXPECT_EQ("", Errors(read.report)) << Composed(tried);
  ASSERT_EQ(4, read.source->questionCount);
  EXPECT_STREQ("CHIEN", read.source->questions[1].answer);
  EXPECT_STREQ(kAnswerNotTyped, read.source->questions[2].answer);
  EXPECT_STREQ(kAnswerNotTyped, read.source->questions[3].answer);
  EXPECT_EQ("", quiz.questions[2].texts[kAnswer]);  // the author's quiz is left as it is

  // A quiz with no question at all is the one thing that can't be filled in, so the reader's error
  // must come through.
  EditorQuiz none;
  ClearEditorQuiz(none);
  EXPECT_NE("", Errors(Read(Composed(QuizToTry(none))).report));  // nothing to play
}

// ---- Undo and redo ----

std::vector<std::string> Answers(const EditorQuiz& quiz) {
  std::vector<std::string> answers;
  for (const EditorQuestion& question : quiz.questions) answers.push_back(question.texts[kAnswer]);
  return answers;
}

// Types `text` in question `question`'s answer, a key at a time, as the
// window does: the state before each key is offered to the history.
void TypeAnswer(EditHistory& history, EditorQuiz& quiz, int question, const std::string& text) {
  // The place is a field and a question's id, not its index, so it still means the same question
  // after others are moved or removed.
  TypingPlace place;
  place.key = kAnswer;
  place.question = quiz.questions[question].id;
  // One char at a time is a whole key only for plain ASCII; an accented letter would be split into
  // two half-written states.
  for (char c : text) {
    // Must come before the change: the history stores the quiz it is shown, and offering it
    // afterwards would make undo come back to the text already typed.
    BeginTyping(history, quiz, place);
    quiz.questions[question].texts[kAnswer] += c;
  }
}

TEST(EditHistory, UndoesAndRedoesEveryKindOfEditInOrder) {
  EditorQuiz quiz = TwoQuestions();
  const std::string before = Composed(quiz);
  EditHistory history;
  // states[k] is the manifest after k steps, with the untouched quiz at 0. Comparing composed
  // texts covers questions, codes, settings and their order in one go.
  std::vector<std::string> states{before};
  // Each edit is preceded by its own BeginStep, which records the quiz as it stands; an edit
  // without one would be undone together with the step before it.
  BeginStep(history, quiz);
  AddPictureQuestion(quiz, "loup.jpg", PictureOf("loup"));
  states.push_back(Composed(quiz));
  BeginStep(history, quiz);
  MoveQuestion(quiz, 0, 2);
  states.push_back(Composed(quiz));
  BeginStep(history, quiz);
  RemoveQuestion(quiz, 1);
  states.push_back(Composed(quiz));
  BeginStep(history, quiz);
  DuplicateQuestion(quiz, 0);
  states.push_back(Composed(quiz));
  BeginStep(history, quiz);
  ChooseOption(quiz, kIgnoreAccents, true);
  states.push_back(Composed(quiz));
  // Opens its step itself, through BeginTyping, so no BeginStep goes before it.
  TypeAnswer(history, quiz, 0, "X");
  states.push_back(Composed(quiz));

  // Six steps make seven states. The loop goes down from 6 to 1 and stops before 0, as k is
  // unsigned and each turn looks at k - 1.
  for (size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(Undo(history, quiz));
    EXPECT_EQ(states[k - 1], Composed(quiz)) << "undo to state " << k - 1;
  }
  // With nothing left to undo, the call says so and leaves the quiz as it was, which the next line
  // checks.
  EXPECT_FALSE(Undo(history, quiz));
  EXPECT_EQ(before, Composed(quiz));
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(Redo(history, quiz));
    EXPECT_EQ(states[k], Composed(quiz)) << "redo to state " << k;
  }
  EXPECT_FALSE(Redo(history, quiz));
}

TEST(EditHistory, TypingInOneFieldIsOneStepUntilAPauseOrAnotherField) {
  EditorQuiz quiz = TwoQuestions();
  EditHistory history;
  TypeAnswer(history, quiz, 0, "S");
  TypeAnswer(history, quiz, 0, "ON");  // the same field, no pause: the same step
  // Stands for the pause: the next key opens a new step even in the same field.
  EndTyping(history);
  TypeAnswer(history, quiz, 0, "S");  // after the pause: a step of its own
  TypeAnswer(history, quiz, 1, "S");  // another question's answer: another step
  EXPECT_EQ((std::vector<std::string>{"CHATSONS", "CHIENS"}), Answers(quiz));
  // Three steps were recorded: "SON" in the first answer, the "S" after the pause, and the "S" in
  // the second answer. They are undone from the last to the first.
  ASSERT_TRUE(Undo(history, quiz));
  EXPECT_EQ((std::vector<std::string>{"CHATSONS", "CHIEN"}), Answers(quiz));
  ASSERT_TRUE(Undo(history, quiz));
  EXPECT_EQ((std::vector<std::string>{"CHATSON", "CHIEN"}), Answers(quiz));
  ASSERT_TRUE(Undo(history, quiz));
  EXPECT_EQ((std::vector<std::string>{"CHAT", "CHIEN"}), Answers(quiz));
  EXPECT_FALSE(Undo(history, quiz));
  // Typing again after an undo goes on from there and forgets what was undone.
  ASSERT_TRUE(Redo(history, quiz));
  // The redo brought back "CHATSON". This key opens a new step although the field is the same one,
  // so the undo below removes only the "!", and the later steps can no longer be redone.
  TypeAnswer(history, quiz, 0, "!");
  EXPECT_FALSE(Redo(history, quiz));
  ASSERT_TRUE(Undo(history, quiz));
  EXPECT_EQ((std::vector<std::string>{"CHATSON", "CHIEN"}), Answers(quiz));
}

TEST(EditHistory, ShowsTheFirstQuestionAStepChanged) {
  const EditorQuiz two = TwoQuestions();
  // Copies of one quiz and not three calls to TwoQuestions: each call would give new ids, and
  // every question would then look different.
  EditorQuiz typed = two, moved = two, removed = two;
  typed.questions[1].texts[kHint] = "aboie";
  MoveQuestion(moved, 0, 1);
  RemoveQuestion(removed, 1);
  // The arguments are the quiz before, the quiz after and the question now shown; the result is
  // the question to show next.
  EXPECT_EQ(1, ChangedQuestion(two, typed, 0));
  // After the move back both places differ, and the first of them is chosen.
  EXPECT_EQ(0, ChangedQuestion(moved, two, 1));
  EXPECT_EQ(1, ChangedQuestion(removed, two, 0));  // the question put back
  EXPECT_EQ(1, ChangedQuestion(two, two, 1));      // a header's edit: the question shown stays
}

TEST(EditHistory, KeepsTheLastStepsAndTheThumbnailsMadeSince) {
  EditorQuiz quiz = TwoQuestions();
  quiz.questions[0].pictureBytes = PictureOf("chat");
  quiz.questions[0].thumbnail = -3;  // asked for, not made yet
  quiz.questions[1].pictureBytes = PictureOf("chien");
  quiz.questions[1].thumbnail = -3;
  EditHistory history;
  // Five steps more than the history holds, so the five oldest must be dropped.
  for (int k = 0; k < kMaxUndoSteps + 5; ++k) {
    BeginStep(history, quiz);
    // Set after the step is recorded, so the state stored at turn k still has the title of turn k
    // - 1.
    quiz.texts[kTitle] = std::to_string(k);
  }
  quiz.questions[0].thumbnail = 4;  // made meanwhile
  int undone = 0;
  while (Undo(history, quiz)) ++undone;
  EXPECT_EQ(kMaxUndoSteps, undone);
  // Steps 0 to 4 were dropped, so the oldest state left is the one stored at turn 5, whose title
  // was "4".
  EXPECT_EQ("4", quiz.texts[kTitle]);
  // The stored states were taken while this thumbnail was still awaited (-3). Undo must keep the
  // one made since, or going back would throw away finished work.
  EXPECT_EQ(4, quiz.questions[0].thumbnail);
  EXPECT_EQ(kThumbnailNotMade, quiz.questions[1].thumbnail);  // never made: asked for again
  BeginStep(history, quiz);
  ReplacePicture(quiz, 0, "loup.jpg", PictureOf("loup"));
  quiz.questions[0].thumbnail = 9;  // the new picture's
  ASSERT_TRUE(Undo(history, quiz));
  // Undo brings back the old picture with its own thumbnail, 4, and redo the new one with 9: a
  // thumbnail follows its picture and not the question's place.
  EXPECT_EQ("chat.jpg", quiz.questions[0].picture);
  EXPECT_EQ(4, quiz.questions[0].thumbnail);
  ASSERT_TRUE(Redo(history, quiz));
  EXPECT_EQ(9, quiz.questions[0].thumbnail);
}

// ---- The description of each field ----

// Every key the builder's reader knows leads to its field's description and
// to the editor's control for it, and a line that gives no field leads to
// neither: what the problems list looks up for each line of the manifest.
TEST(FieldTable, EveryKeyTheReaderKnowsHasItsFieldAndItsControl) {
  std::string manifest;
  std::vector<Key> expected;
  for (Section section : {kHeader, kQuestion, kCodes}) {
    if (section == kQuestion) manifest += "[question]\n";
    if (section == kCodes) manifest += "[codes]\n";
    // The manifest has one line more than expected has entries whenever a section heading was just
    // added; counting the line ends pads that line with kKeyCount, "no field". In the header
    // nothing is added, so the size does not change.
    expected.resize(std::count(manifest.begin(), manifest.end(), '\n'), kKeyCount);
    for (const FieldDescription& field : kFields) {
      if (field.section != section) continue;
      manifest += FoldKey(field.written) + " : 1\n";  // in capitals, without accents: the same key
      expected.push_back(field.key);
    }
  }
  // The result is not looked at: the value 1 need not suit every field, and only the key
  // recognised on each line matters here.
  QuizSource source;
  Report report;
  std::vector<LineUse> uses;
  ParseManifest(reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), kManifestName, source, report,
                &uses);
  // One use per line, headings included; if the sizes differed, the loop would compare the wrong
  // lines.
  ASSERT_EQ(expected.size(), uses.size()) << manifest;
  for (size_t k = 0; k < uses.size(); ++k) {
    EXPECT_EQ(expected[k], uses[k].key) << "line " << k + 1;
    if (expected[k] == kKeyCount) continue;
    ASSERT_NE(nullptr, FieldOf(uses[k].key));
    EXPECT_EQ(uses[k].key, FieldOf(uses[k].key)->key);
    ASSERT_NE(nullptr, ControlOf(uses[k].key));
    EXPECT_NE(0, ControlOf(uses[k].key)->id);
  }
  // Without the headings there are as many lines as keys, so a key added without a description in
  // the table fails here.
  EXPECT_EQ(static_cast<size_t>(kKeyCount), expected.size() - std::count(expected.begin(), expected.end(), kKeyCount));
  // kKeyCount stands for "no field" all through the line table, so looking it up must give null,
  // or an empty name, and not read past the tables.
  EXPECT_EQ(nullptr, FieldOf(kKeyCount));
  EXPECT_EQ(nullptr, ControlOf(kKeyCount));
  EXPECT_STREQ("", WrittenKey(kKeyCount));
}

// Every line of a composed manifest names a field the tables describe, or none.
TEST(FieldTable, EveryLineOfAComposedManifestLeadsToAControlOrToNone) {
  EditorQuiz quiz = TwoQuestions();
  // Each of these settings is needed for some line to be written: the second answer needs two
  // answers, both hints need mode 3, and the address and the options appear only when given.
  // Otherwise the count at the end would fall short.
  quiz.answersPerQuestion = 2;
  quiz.hintMode = 3;
  quiz.rating = kRatingIgnoreAccentsAndCase | kRatingAcceptSecondAnswer;
  quiz.texts[kWebAddress] = "www.exemple.fr";
  std::set<Key> keys;
  for (const ManifestLine& line : ComposeManifest(quiz, kComment).lines) {
    const bool field = line.kind == kLineHeaderField || line.kind == kLineQuestionField || line.kind == kLineCode;
    // Checked both ways: a field's line has a control, and a heading, blank or comment line has
    // none.
    EXPECT_EQ(field, ControlOf(line.key) != nullptr) << line.kind;
    if (field) keys.insert(line.key);
  }
  EXPECT_EQ(static_cast<size_t>(kKeyCount), keys.size());  // the quiz gives every field
}

// The editor's labels: Alt and a label's letter reach one field only among
// the fields shown together (those the player never shows have a page of
// their own in the editor).
TEST(FieldTable, LabelsHaveTheirOwnLetters) {
  // Index 0 collects the letters of the fields the player shows and 1 those of the others. A
  // letter may be used once in each, as the two are never on screen together.
  std::set<char> lettersOfPage[2];
  for (const FieldDescription& field : kFields) {
    std::set<char>& letters = lettersOfPage[field.shown == kNotShown ? 1 : 0];
    const std::string label = FieldLabel(field);
    const size_t mark = label.find('&');
    // A field without a letter must not have an "&" in its label either, since Windows would
    // underline whatever follows it.
    if (field.mnemonic == 0) {
      EXPECT_EQ(std::string::npos, mark) << label;
      continue;
    }
    ASSERT_NE(std::string::npos, mark) << label;
    EXPECT_EQ(field.mnemonic, label[mark + 1]) << label;
    // Alt and a letter ignore case, so "W" and "w" count as the same. The cast to unsigned char is
    // needed because tolower is undefined for negative values, which accented bytes can be.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(field.mnemonic)));
    EXPECT_TRUE(letters.insert(letter).second) << label;
  }
  // The table is indexed by key here, so its entries must stand in the order of Key.
  EXPECT_EQ("Texte supplémentaire &2", FieldLabel(kFields[kExtra2]));
  EXPECT_EQ("Adresse &web du lien", FieldLabel(kFields[kWebAddress]));
}

// The limit a field describes is the one the reader holds it to.
TEST(FieldTable, TextsAreHeldToTheirFieldsLimits) {
  for (const FieldDescription& field : kFields) {
    if (field.kind != kTextField && field.kind != kAddressField && field.kind != kCodeField) continue;
    // Each field is tried twice: exactly at its limit, which must pass, and one character over,
    // which must be refused.
    for (int extra : {0, 1}) {
      // An address is accepted only with a known beginning. Without this prefix the value at the
      // limit would be refused for its form and not for its length.
      const std::string prefix = field.kind == kAddressField ? "www." : "";
      const std::string value = prefix + std::string(field.high + extra - prefix.size(), 'a');
      // Two answers and hint mode 3 make the reader take the second answer and both hints; in
      // other modes a text too long there might go unread.
      std::string manifest = "réponses par question : 2\nmode des indices : 3\n";
      const std::string line = std::string(field.written) + " : " + value + "\n";
      if (field.section == kHeader) manifest += line;
      manifest += "[question]\nréponse : A\n";
      if (field.section == kQuestion && field.key != kAnswer) manifest += line;
      // The answer's line takes the place of the short one instead of being added, as a second
      // line with the same key would not be the one read.
      if (field.key == kAnswer) manifest = Replaced(manifest, "réponse : A\n", line);
      // One question needs exactly one code, so the tested code replaces the plain one.
      manifest += "[codes]\n" + (field.section == kCodes ? line : std::string("code : C\n"));
      const ReadBack read = Read(manifest);
      EXPECT_EQ(extra == 0, read.ok) << field.written << " " << extra << "\n" << Messages(read.report);
    }
  }
}

// ---- A manifest the editor or unpack wrote, opened, edited and saved ----

struct Edit {
  const char* name;
  std::function<void(EditorQuiz&)> apply;
};

// Each edit is applied to both the small and the full quiz, so some change nothing in one of them:
// "answers to 1" on a quiz that already has one. That is a case too, as a choice without effect
// must not alter the text.
const Edit kEdits[] = {
    {"none", [](EditorQuiz&) {}},
    {"title", [](EditorQuiz& q) { q.texts[kTitle] = "Autre titre"; }},
    {"explanation emptied", [](EditorQuiz& q) { q.texts[kExplanation].clear(); }},
    {"variant", [](EditorQuiz& q) { q.texts[kVariant] = "12"; }},
    {"answers to 2", [](EditorQuiz& q) { q.answersPerQuestion = 2; }},
    {"answers to 1", [](EditorQuiz& q) { q.answersPerQuestion = 1; }},
    {"hint mode to 3", [](EditorQuiz& q) { q.hintMode = 3; }},
    {"hint mode to 2", [](EditorQuiz& q) { q.hintMode = 2; }},
    {"hint mode to 0", [](EditorQuiz& q) { q.hintMode = 0; }},
    {"colour", [](EditorQuiz& q) { ChooseColour(q, 1, q.green, q.blue); }},
    {"address given", [](EditorQuiz& q) { q.texts[kWebAddress] = "www.ailleurs.fr"; }},
    {"address cleared", [](EditorQuiz& q) { q.texts[kWebAddress].clear(); }},
    {"options flipped", [](EditorQuiz& q) { q.rating ^= kRatingIgnoreAccentsAndCase | kRatingAcceptSecondAnswer; }},
    {"question added", [](EditorQuiz& q) { AddPictureQuestion(q, "neuf.png", nullptr); }},
    {"first question removed", [](EditorQuiz& q) { RemoveQuestion(q, 0); }},
    {"questions moved", Swap01},
    {"picture renamed", [](EditorQuiz& q) { q.questions[1].picture = "chien (2).jpg"; }},
    {"picture taken away", [](EditorQuiz& q) { q.questions[0].picture.clear(); }},
    {"answer", [](EditorQuiz& q) { q.questions[0].texts[kAnswer] = "  MATOU "; }},
    {"code", [](EditorQuiz& q) { q.codes[0] = "NOUVEAU"; }},
    {"code emptied", [](EditorQuiz& q) { q.codes[1].clear(); }},
};

// Two quizzes as the editor makes them: one with every field, one with as few as can be.
EditorQuiz Full() {
  // Every question has both answers and both hints filled in, so edits that lower the number of
  // answers or the hint mode leave texts that are held but must no longer be written.
  EditorQuiz quiz = TwoQuestions();
  quiz.texts[kAuthor] = "Dominique";
  quiz.texts[kExplanation] = "Tapez le nom.";
  quiz.texts[kWebAddress] = "www.exemple.fr";
  quiz.answersPerQuestion = 2;
  quiz.hintMode = 3;
  quiz.rating = kRatingIgnoreAccentsAndCase;
  for (EditorQuestion& question : quiz.questions) {
    question.texts[kAltAnswer] = "AUTRE";
    question.texts[kThirdText] = "trois";
    question.texts[kHint] = "un indice";
    question.texts[kSecondHint] = "un autre";
  }
  return quiz;
}

class WrittenManifest : public testing::TestWithParam<Edit> {};

// Two quizzes, each written under two headers, make four runs for each edit. Opening a file that a
// tool wrote must leave no trace: after the same edit it saves as the quiz that was never closed.
TEST_P(WrittenManifest, IsSavedAsAQuizMadeHere) {
  for (const EditorQuiz& made : {TwoQuestions(), Full()}) {
    // The comment unpack writes must be recognised when the file is opened. Both texts are
    // composed with kComment, so if the other header were kept as an author's line, the comparison
    // would fail.
    for (const std::string& header : {std::string(kComment), UnpackComment("animaux.exe")}) {
      const std::string written = ComposeManifest(made, header).text;
      EditorQuiz opened = Opened(written), expected = made;
      GetParam().apply(opened);
      // The edit is applied separately to both quizzes, so it must depend only on the quiz it is
      // given.
      GetParam().apply(expected);
      EXPECT_EQ(Composed(expected), Composed(opened)) << "opened from:\n" << written;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, WrittenManifest, testing::ValuesIn(kEdits), CaseName<Edit>);

}  // namespace
