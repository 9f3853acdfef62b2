// The quiz builder's portable part on real folders: the bad folders of
// tests/builder_fixtures each get their message, the sample and a folder using
// every field load and survive a manifest and a payload round trip, and the
// codec's limits are refused on generated folders. Manifests and picture
// headers held in memory check the writer's quoting of picture names, headers
// of no width or height, and numbers too long for a 32-bit long.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "quiz/limits.h"
#include "quiz/payload.h"
#include "quiz/settings.h"
#include "tests/unit/quiz_source_expect.h"
#include "tools/builder/code_page.h"
#include "tools/builder/manifest.h"
#include "tools/builder/picture_probe.h"
#include "tools/builder/quiz_folder.h"
#include "tools/builder/quiz_resources.h"

namespace {

struct Loaded {
  std::unique_ptr<QuizFolder> quiz = std::make_unique<QuizFolder>();
  Report report;
  bool ok = false;
};

Loaded Load(const std::string& folder) {
  Loaded loaded;
  loaded.ok = LoadQuizFolder(folder, *loaded.quiz, loaded.report);
  return loaded;
}

std::string Fixture(const char* name) {
  return std::string(QUIZ_SOURCE_DIR) + "/tests/builder_fixtures/" + name;
}

std::string AllMessages(const Report& report) {
  std::string all;
  for (const Diagnostic& d : report.items) all += FormatDiagnostic(d) + "\n";
  return all;
}

bool Has(const Report& report, bool error, const std::string& where, const std::string& text) {
  for (const Diagnostic& d : report.items) {
    if (d.error == error && DiagnosticPlace(d) == where && d.text.find(text) != std::string::npos) return true;
  }
  return false;
}

struct BadFolder {
  const char* folder;
  bool error;  // false: a warning, and the folder still loads
  const char* where;
  const char* text;
};

const BadFolder kBadFolders[] = {
    {"not_cp1252", true, "quiz.txt, ligne 1",
     "le caractère « Ω » (U+03A9) n'existe pas dans le jeu de caractères du lecteur (Windows-1252)"},
    {"bar_in_text", true, "quiz.txt, ligne 3", "un texte ne peut pas contenir le caractère « | »"},
    {"cr_in_code", true, "quiz.txt, ligne 5", "un code ne peut pas contenir de retour chariot"},
    {"long_text", true, "quiz.txt, ligne 2", "le texte fait 260 octets ; le lecteur en garde 259 au plus"},
    {"too_many_questions", true, "quiz.txt, ligne 194", "question 97 : un quiz a 96 questions au plus"},
    {"fewer_codes", true, "quiz.txt, ligne 6",
     "2 questions mais 1 code : il faut un code par score, de 1 à 2 bonnes réponses"},
    {"undecodable_picture", true, "quiz.txt, ligne 3",
     "image « chat.jpg » : le lecteur ne sait pas la décoder (ce n'est ni un JPEG ni un PNG"},
    {"damaged_png", true, "quiz.txt, ligne 3",
     "image « chat.png » : le lecteur ne sait pas la décoder (le décodeur PNG du lecteur le refuse"},
    {"truncated_jpeg", true, "quiz.txt, ligne 3", "image « chat.jpg » : le lecteur ne sait pas la décoder"},
    {"missing_picture", true, "quiz.txt, ligne 3", "image « absent.jpg » : fichier introuvable"},
    {"not_800x600", false, "quiz.txt, ligne 3",
     "image « petite.jpg » fait 300 × 200, plus petite que le cadre du lecteur (640 × 480) : il l'agrandira, elle y "
     "sera floue"},
    {"unknown_key", true, "quiz.txt, ligne 2", "clé « couleur » inconnue en tête du fichier"},
    {"duplicate_key", true, "quiz.txt, ligne 4", "« réponse » est déjà donné plus haut"},
    {"no_answer", true, "quiz.txt, ligne 2", "la question 1 n'a pas de « réponse »"},
    {"empty_answer", true, "quiz.txt, ligne 3", "la réponse est vide"},
    {"bad_colour", true, "quiz.txt, ligne 2", "la couleur s'écrit « rouge, vert, bleu »"},
    {"bad_answer_count", true, "quiz.txt, ligne 2", "« réponses par question » vaut 1 ou 2"},
    {"second_answer_without_two", true, "quiz.txt, ligne 4",
     "« deuxième réponse » demande « réponses par question : 2 »"},
    {"hint_without_mode", true, "quiz.txt, ligne 4", "« indice » demande « mode des indices : 2, 3 ou 4 »"},
    {"second_hint_without_mode_3", true, "quiz.txt, ligne 6", "« deuxième indice » demande « mode des indices : 3 »"},
    {"no_question", true, "quiz.txt", "le quiz n'a aucune question"},
    {"not_utf8", true, "quiz.txt, ligne 1", "la ligne n'est pas en UTF-8"},
    {"unknown_section", true, "quiz.txt, ligne 4", "section inconnue « [questions] »"},
    {"no_colon", true, "quiz.txt, ligne 4", "la ligne n'a pas la forme « clé : valeur »"},
    {"no_manifest", true, "", "pas de fichier quiz.txt lisible dans ce dossier"},
};

TEST(BuilderFolder, EachBadFolderGetsItsMessage) {
  for (const BadFolder& bad : kBadFolders) {
    SCOPED_TRACE(bad.folder);
    const std::string folder = Fixture(bad.folder);
    Loaded loaded = Load(folder);
    EXPECT_EQ(!bad.error, loaded.ok);
    const std::string where = bad.where[0] != '\0' ? bad.where : folder;
    EXPECT_TRUE(Has(loaded.report, bad.error, where, bad.text)) << AllMessages(loaded.report);
    EXPECT_EQ(bad.error ? 1 : 0, loaded.report.errors) << "one fault, one error\n" << AllMessages(loaded.report);
  }
}
// Each diagnostic names its place as data too: a program showing it goes
// to the field without reading the words.
TEST(BuilderFolder, EachDiagnosticCarriesItsLineFieldAndQuestion) {
  const struct {
    const char* folder;
    int line;
    Key field;
    int question;
  } cases[] = {
      {"not_cp1252", 1, kTitle, -1},      {"cr_in_code", 5, kCode, -1},        {"no_answer", 2, kAnswer, 0},
      {"empty_answer", 3, kAnswer, 0},    {"missing_picture", 3, kPicture, 0}, {"undecodable_picture", 3, kPicture, 0},
      {"duplicate_key", 4, kAnswer, 0},   {"unknown_key", 2, kKeyCount, -1},   {"fewer_codes", 6, kCode, -1},
      {"hint_without_mode", 4, kHint, 0}, {"no_question", 0, kKeyCount, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    Loaded loaded = Load(Fixture(c.folder));
    const Diagnostic* error = nullptr;
    for (const Diagnostic& d : loaded.report.items) {
      if (d.error && error == nullptr) error = &d;
    }
    ASSERT_NE(nullptr, error) << AllMessages(loaded.report);
    EXPECT_EQ("quiz.txt", error->where);
    EXPECT_EQ(c.line, error->line);
    EXPECT_EQ(c.field, error->field);
    EXPECT_EQ(c.question, error->question);
  }
}

TEST(BuilderFolder, EveryFieldIsReadInTheCodePageOfThePlayer) {
  Loaded loaded = Load(Fixture("ok_two_answers_hint_mode_3"));
  ASSERT_TRUE(loaded.ok) << AllMessages(loaded.report);
  const QuizSource& s = loaded.quiz->source;
  EXPECT_STREQ("Deux r\xE9ponses, deux indices", s.title);  // keys in any case, without accents
  EXPECT_STREQ(
      "\x8C"
      "dipe & Cie",
      s.author);
  EXPECT_STREQ("  Des espaces autour, gard\xE9s  ", s.explanation);
  EXPECT_STREQ("5 \x80 le quiz", s.extraText1);
  EXPECT_STREQ("\xAB guillemets \xBB et \x9F", s.extraText2);
  EXPECT_EQ(7, s.variant);
  EXPECT_EQ(2, s.answersPerQuestion);
  EXPECT_EQ(3, s.hintMode);
  EXPECT_EQ(10, s.red);
  EXPECT_EQ(20, s.green);
  EXPECT_EQ(30, s.blue);
  ASSERT_EQ(3, s.questionCount);
  EXPECT_EQ("rue.jpg", s.questions[0].picture);
  EXPECT_STREQ("RIVOLI", s.questions[0].altAnswer);
  EXPECT_STREQ("\xE0 Paris", s.questions[0].hint);
  EXPECT_STREQ("pr\xE8s du Louvre", s.questions[0].secondHint);
  EXPECT_STREQ("TOUR EIFFEL ", s.questions[1].altAnswer);
  EXPECT_STREQ("#", s.questions[2].secondHint);
  EXPECT_EQ(kPictureJpeg, loaded.quiz->pictureInfo[0].kind);
  EXPECT_EQ(kPicturePng, loaded.quiz->pictureInfo[1].kind);
  ASSERT_EQ(3, s.codeCount);
  EXPECT_STREQ("A|B", s.codes[0]);  // a bar ends payload texts, not codes
  EXPECT_STREQ("", s.codes[1]);
  EXPECT_STREQ("  trois  ", s.codes[2]);
  // The warnings: a PNG of 200 x 183, a question without picture, an answer
  // with Œ, the empty code of score 2.
  EXPECT_TRUE(Has(loaded.report, false, "quiz.txt, ligne 21", "fait 200 × 183"));
  EXPECT_TRUE(Has(loaded.report, false, "quiz.txt, ligne 28", "n'a pas d'« image »"));
  EXPECT_TRUE(Has(loaded.report, false, "quiz.txt, ligne 29", "lettre accentuée"));
  EXPECT_TRUE(Has(loaded.report, false, "quiz.txt, ligne 36", "le code du score 2 est vide"));
  EXPECT_EQ(4, loaded.report.warnings) << AllMessages(loaded.report);
}

TEST(BuilderFolder, WrittenManifestReadsBackToTheSameFields) {
  for (const char* folder : {"ok_two_answers_hint_mode_3", "../../samples/dessins"}) {
    SCOPED_TRACE(folder);
    Loaded loaded = Load(Fixture(folder));
    ASSERT_TRUE(loaded.ok) << AllMessages(loaded.report);
    const std::string manifest = WriteManifest(loaded.quiz->source, "# essai\n");
    std::unique_ptr<QuizSource> again = std::make_unique<QuizSource>();
    Report report;
    ASSERT_TRUE(ParseManifest(reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), "quiz.txt",
                              *again, report))
        << AllMessages(report) << manifest;
    ExpectSameSource(loaded.quiz->source, *again);
    for (int k = 0; k < again->questionCount; ++k)
      EXPECT_EQ(loaded.quiz->source.questions[k].picture, again->questions[k].picture);
  }
}

TEST(BuilderFolder, SampleQuizLoadsWithoutAWord) {
  Loaded loaded = Load(std::string(QUIZ_SOURCE_DIR) + "/samples/dessins");
  ASSERT_TRUE(loaded.ok) << AllMessages(loaded.report);
  EXPECT_EQ(0u, loaded.report.items.size()) << AllMessages(loaded.report);
  const QuizSource& s = loaded.quiz->source;
  EXPECT_STREQ("Les dessins", s.title);
  EXPECT_GE(s.questionCount, 6);
  EXPECT_EQ(s.questionCount, s.codeCount);
  for (int k = 0; k < s.questionCount; ++k) {
    EXPECT_EQ(kPictureJpeg, loaded.quiz->pictureInfo[k].kind);
    EXPECT_EQ(800, loaded.quiz->pictureInfo[k].width);
    EXPECT_EQ(600, loaded.quiz->pictureInfo[k].height);
  }
}

TEST(BuilderResources, PayloadParsesAsThePlayerReadsItAndBackToTheFolder) {
  Loaded loaded = Load(Fixture("ok_two_answers_hint_mode_3"));
  ASSERT_TRUE(loaded.ok);
  const QuizSource& s = loaded.quiz->source;
  const Bytes payload = AssemblePayload(s);
  const Bytes codes = AssembleRewardCodes(s);
  std::unique_ptr<QuizPayload> parsed = std::make_unique<QuizPayload>();
  ASSERT_EQ(PAYLOAD_OK, ParsePayload(payload.data(), payload.size(), *parsed));
  EXPECT_EQ(7, parsed->variant);
  EXPECT_EQ(2, parsed->answersPerQuestion);
  EXPECT_STREQ("TOUR EIFFEL ", parsed->questions[1].altAnswer);
  EXPECT_STREQ("\xE0 Paris", parsed->questions[0].hint);  // the player keeps the first of a pair
  EXPECT_EQ(std::string("A|B\r\n\r\n  trois  \r\n"), std::string(codes.begin(), codes.end()));

  std::unique_ptr<QuizSource> back = std::make_unique<QuizSource>();
  Report report;
  ASSERT_TRUE(ReadQuizResources(payload, codes, "essai.exe", *back, report)) << AllMessages(report);
  EXPECT_EQ(0u, report.items.size()) << AllMessages(report);
  ExpectSamePayloadTexts(s, *back);  // the second hints too, which the player drops

  Bytes packedPayload, packedCodes;
  ASSERT_TRUE(PackQuizResources(s, "quiz.txt", packedPayload, packedCodes, report)) << AllMessages(report);
  Bytes unpacked;
  ASSERT_EQ(0, UnpackResource(packedPayload.data(), packedPayload.size(), unpacked));
  EXPECT_EQ(payload, unpacked);
}

TEST(BuilderResources, BytesAFolderCannotHoldAreAWarning) {
  Loaded loaded = Load(Fixture("ok_two_answers_hint_mode_3"));
  ASSERT_TRUE(loaded.ok);
  Bytes payload = AssemblePayload(loaded.quiz->source);
  Bytes codes = AssembleRewardCodes(loaded.quiz->source);
  payload[0] = 0x7F;                             // the unread byte
  codes.insert(codes.end(), {'X', '\r', '\n'});  // a line past the last question
  std::unique_ptr<QuizSource> back = std::make_unique<QuizSource>();
  Report report;
  ASSERT_TRUE(ReadQuizResources(payload, codes, "essai.exe", *back, report));
  EXPECT_TRUE(Has(report, false, "essai.exe", "le contenu du quiz (PATCH 104) tient des octets"))
      << AllMessages(report);
  EXPECT_TRUE(Has(report, false, "essai.exe", "les codes (PATCH 105) tiennent des octets")) << AllMessages(report);
  EXPECT_EQ(2, report.warnings);
}

// A folder written into a fresh temporary directory.
class GeneratedFolder {
 public:
  explicit GeneratedFolder(const std::string& manifest) {
    directory_ = std::filesystem::temp_directory_path() /
                 ("quiz-builder-test-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(directory_);
    std::ofstream(directory_ / "quiz.txt", std::ios::binary) << manifest;
  }
  ~GeneratedFolder() { std::filesystem::remove_all(directory_); }
  std::string Path() const { return directory_.string(); }

 private:
  std::filesystem::path directory_;
};

// A manifest of `count` questions whose texts are `length` letters each,
// repeating or spread like noise.
std::string ManifestOfTexts(int count, int length, bool noisy, int answers, int hintMode) {
  unsigned seed = 12345;
  auto text = [&]() {
    std::string t;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245 + 12345;
      t += noisy ? static_cast<char>('A' + (seed >> 16) % 26) : 'A';
    }
    return t;
  };
  std::string m =
      "réponses par question : " + std::to_string(answers) + "\nmode des indices : " + std::to_string(hintMode) + "\n";
  for (int k = 0; k < count; ++k) {
    m += "[question]\nréponse : " + text() + "\ntroisième texte : " + text() + "\n";
    if (answers == 2) m += "deuxième réponse : " + text() + "\n";
    if (hintMode == 3) m += "indice : " + text() + "\ndeuxième indice : " + text() + "\n";
  }
  m += "[codes]\n";
  for (int k = 0; k < count; ++k) m += "code : C" + std::to_string(k) + "\n";
  return m;
}

// A JPEG's segments up to its scan, as the header probe reads them: its
// size, and an Exif orientation tag unless `orientation` is 0.
std::vector<unsigned char> JpegHeader(int width, int height, int orientation) {
  using Bytes = std::vector<unsigned char>;
  const auto byte = [](int value) { return static_cast<unsigned char>(value); };
  Bytes jpeg = {0xFF, 0xD8};
  if (orientation != 0) {
    // APP1: "Exif", a little-endian TIFF header, one IFD entry (0x0112, SHORT, 1), no next IFD.
    const Bytes exif = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0};
    const Bytes entry = {0x12, 0x01, 3, 0, 1, 0, 0, 0, byte(orientation), 0, 0, 0, 0, 0, 0, 0};
    jpeg.insert(jpeg.end(), exif.begin(), exif.end());
    jpeg.insert(jpeg.end(), entry.begin(), entry.end());
  }
  // SOF0 of one component, then an empty scan and the end.
  const Bytes frame = {0xFF,        0xC0, 0, 11,   8, byte(height >> 8), byte(height), byte(width >> 8),
                       byte(width), 1,    1, 0x11, 0};
  const Bytes rest = {0xFF, 0xDA, 0, 2, 0xFF, 0xD9};
  jpeg.insert(jpeg.end(), frame.begin(), frame.end());
  jpeg.insert(jpeg.end(), rest.begin(), rest.end());
  return jpeg;
}

// The player fits every picture into its 640 x 480 box: only a picture it
// must enlarge, or a large one the build keeps as it is, is warned of, in
// words of what the player will do. One the build shrinks is counted
// instead, by its size as shown (after its orientation tag).
TEST(BuilderFolder, SizeWarningsSayWhatThePlayerWillDo) {
  const char* enlarged = ", plus petite que le cadre du lecteur (640 × 480) : il l'agrandira, elle y sera floue";
  const char* kept =
      ", plus que 800 × 600 : gardée telle quelle (--originaux), elle alourdit le quiz et le lecteur la réduira à "
      "chaque affichage";
  const struct {
    int width, height, orientation;  // as stored
    LargePictures large;
    std::string warning;  // empty: none
    int toShrink;
  } kCases[] = {
      {800, 600, 0, kLargeShrunk, "", 0},
      {1600, 1200, 0, kLargeShrunk, "", 1},
      {4032, 3024, 0, kLargeShrunkLater, "", 1},
      {3024, 4032, 0, kLargeShrunk, "", 1},  // a portrait photo
      {4032, 3024, 6, kLargeShrunk, "", 1},  // the same, taken upright
      {600, 800, 6, kLargeShrunk, "", 0},    // 800 x 600 once turned
      {700, 525, 0, kLargeShrunk, "", 0},    // the player reduces it, as it does 800 x 600
      {400, 300, 0, kLargeShrunk, std::string("fait 400 × 300") + enlarged, 0},
      {240, 320, 6, kLargeShrunk, std::string("fait 320 × 240") + enlarged, 0},
      {639, 479, 0, kLargeShrunk, std::string("fait 639 × 479") + enlarged, 0},
      {640, 300, 0, kLargeShrunk, "", 0},  // as wide as the box: not enlarged
      {1600, 1200, 0, kLargeKept, std::string("fait 1600 × 1200") + kept, 0},
      {3024, 4032, 8, kLargeKept, std::string("fait 4032 × 3024") + kept, 0},
      {800, 600, 0, kLargeKept, "", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", tag " + std::to_string(c.orientation) +
                 ", mode " + std::to_string(c.large));
    GeneratedFolder folder("[question]\nimage : photo.jpg\nréponse : CHAT\n[codes]\ncode : UN\n");
    const std::vector<unsigned char> jpeg = JpegHeader(c.width, c.height, c.orientation);
    std::ofstream(folder.Path() + "/photo.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    std::unique_ptr<QuizFolder> quiz = std::make_unique<QuizFolder>();
    Report report;
    ASSERT_TRUE(LoadQuizFolder(folder.Path(), *quiz, report, c.large)) << AllMessages(report);
    EXPECT_EQ(c.toShrink, quiz->picturesToShrink);
    if (c.warning.empty()) {
      EXPECT_EQ(0, report.warnings) << AllMessages(report);
    } else {
      ASSERT_EQ(1, report.warnings) << AllMessages(report);
      EXPECT_EQ("quiz.txt, ligne 2 : attention : image « photo.jpg » " + c.warning, FormatDiagnostic(report.items[0]));
      EXPECT_EQ(kPicture, report.items[0].field);
    }
  }
}

TEST(BuilderResources, PayloadsOverTheCodecsLimitsAreRefused) {
  struct Case {
    const char* name;
    std::string manifest;
    const char* text;  // empty: accepted
  };
  const Case cases[] = {
      // 96 questions of five 259-byte texts: about 125 000 bytes before packing.
      {"input", ManifestOfTexts(kMaxQuestions, kMaxTextLength, false, 2, 3),
       "octets ; le codec en accepte 65535 au plus"},
      // Under 65 535 bytes, but noise packs to more than the codec's 32 768.
      {"packed", ManifestOfTexts(kMaxQuestions, 200, true, 2, 0), "compressé dépasserait 32768 octets"},
      // The limits themselves are accepted: 96 questions of two 259-byte texts.
      {"at the limits", ManifestOfTexts(kMaxQuestions, kMaxTextLength, false, 1, 0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratedFolder folder(c.manifest);
    Loaded loaded = Load(folder.Path());
    ASSERT_TRUE(loaded.ok) << AllMessages(loaded.report);
    Bytes payload, codes;
    Report report;
    const bool packed = PackQuizResources(loaded.quiz->source, "quiz.txt", payload, codes, report);
    EXPECT_EQ(c.text[0] == '\0', packed) << AllMessages(report);
    if (c.text[0] != '\0') {
      EXPECT_TRUE(Has(report, true, "quiz.txt", c.text)) << AllMessages(report);
    }
  }
}

TEST(BuilderFolder, TextLengthIsCountedInBytesOfThePlayer) {
  std::string accents;
  for (int i = 0; i < kMaxTextLength; ++i) accents += "é";  // 518 bytes of UTF-8, 259 of code page 1252
  GeneratedFolder folder("titre : " + accents + "\n[question]\nréponse : A\n[codes]\ncode : X\n");
  Loaded loaded = Load(folder.Path());
  ASSERT_TRUE(loaded.ok) << AllMessages(loaded.report);
  EXPECT_EQ(static_cast<size_t>(kMaxTextLength), std::strlen(loaded.quiz->source.title));
}

TEST(BuilderFolder, Cp1252ConversionFollowsWindows) {
  std::string bytes;
  unsigned refused = 0;
  EXPECT_EQ(1, Utf8ToCp1252("€œŸ\xC2\x81", bytes, &refused));
  EXPECT_EQ(std::string("\x80\x9C\x9F\x81"), bytes);
  EXPECT_EQ("€œŸ\xC2\x81", Cp1252ToUtf8("\x80\x9C\x9F\x81"));
  EXPECT_EQ(-1, Utf8ToCp1252("a😀", bytes, &refused));
  EXPECT_EQ(0x1F600u, refused);
  EXPECT_EQ(0, Utf8ToCp1252("\xC3", bytes, &refused));      // cut short
  EXPECT_EQ(0, Utf8ToCp1252("\xC0\xA9", bytes, &refused));  // overlong
}

// Picture names the reader keeps as written: blanks or quotes around them, or
// a CR before the line end. The writer quotes them so that they read back whole.
TEST(BuilderFolder, WrittenManifestKeepsPictureNamesWhole) {
  const std::string manifest =
      "[question]\nimage : \"  rue.jpg \"\nréponse : A\n"
      "[question]\nimage : \"\"cité.png\"\"\nréponse : B\n"
      "[question]\nimage : fin.jpg\r\r\nréponse : C\n"
      "[codes]\ncode : 1\ncode : 2\ncode : 3\n";
  std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
  Report report;
  ASSERT_TRUE(ParseManifest(reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), "quiz.txt",
                            *source, report))
      << AllMessages(report);
  ASSERT_EQ(3, source->questionCount);
  EXPECT_EQ("  rue.jpg ", source->questions[0].picture);
  EXPECT_EQ("\"cité.png\"", source->questions[1].picture);
  EXPECT_EQ("fin.jpg\r", source->questions[2].picture);

  const std::string written = WriteManifest(*source, "# essai\n");
  std::unique_ptr<QuizSource> again = std::make_unique<QuizSource>();
  Report reportAgain;
  ASSERT_TRUE(ParseManifest(reinterpret_cast<const unsigned char*>(written.data()), written.size(), "quiz.txt", *again,
                            reportAgain))
      << AllMessages(reportAgain) << written;
  ASSERT_EQ(3, again->questionCount);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(source->questions[k].picture, again->questions[k].picture) << written;
}

bool Probe(const std::vector<unsigned char>& bytes, PictureInfo& info) {
  std::string why;
  const bool ok = ProbePictureHeader(bytes.data(), bytes.size(), info, why);
  EXPECT_EQ(ok, why.empty()) << why;  // a refusal, and only a refusal, says why
  return ok;
}

// A GIF header: the logical screen's width and height, little-endian.
std::vector<unsigned char> GifHeader(int width, int height) {
  std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a'};
  for (int value : {width, height}) {
    gif.push_back(static_cast<unsigned char>(value & 0xFF));
    gif.push_back(static_cast<unsigned char>(value >> 8));
  }
  gif.insert(gif.end(), {0x80, 0, 0, ';'});
  return gif;
}

// The first 26 bytes of a BMP: file header, then the info header's size, width and height.
std::vector<unsigned char> BmpHeader(uint32_t width, uint32_t height) {
  std::vector<unsigned char> bmp(26, 0);
  bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40;
  for (int i = 0; i < 4; ++i) {
    bmp[18 + i] = static_cast<unsigned char>(width >> (8 * i));
    bmp[22 + i] = static_cast<unsigned char>(height >> (8 * i));
  }
  return bmp;
}

TEST(BuilderFolder, PictureHeadersOfNoSizeAreRefused) {
  PictureInfo info;
  EXPECT_TRUE(Probe(GifHeader(12, 7), info));
  EXPECT_EQ(kPictureGif, info.kind);
  EXPECT_EQ(12, info.width);
  EXPECT_EQ(7, info.height);
  EXPECT_FALSE(Probe(GifHeader(12, 0), info));
  EXPECT_FALSE(Probe(GifHeader(0, 7), info));

  EXPECT_TRUE(Probe(BmpHeader(3, 0xFFFFFFFEu), info));  // height -2: a top-down bitmap of two rows
  EXPECT_EQ(kPictureBmp, info.kind);
  EXPECT_EQ(3, info.width);
  EXPECT_EQ(2, info.height);
  EXPECT_FALSE(Probe(BmpHeader(3, 0x80000000u), info));  // -2^31 rows has no positive count
  EXPECT_FALSE(Probe(BmpHeader(3, 0), info));
  EXPECT_FALSE(Probe(BmpHeader(0x80000000u, 2), info));
}

// Numbers are read whole before their range is judged: one past 2^32 is not
// taken for 1 where a long has 32 bits (the Windows builder).
TEST(BuilderFolder, NumbersBeyondTheRangeAreRefusedWhateverTheirLength) {
  for (const char* line : {"variante : 4294967297", "variante : -4294967295", "mode des indices : 999999999999",
                           "réponses par question : 4294967298"}) {
    SCOPED_TRACE(line);
    const std::string manifest = std::string(line) + "\n[question]\nréponse : A\n[codes]\ncode : 1\n";
    std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
    Report report;
    EXPECT_FALSE(ParseManifest(reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), "quiz.txt",
                               *source, report));
    EXPECT_EQ(1, report.errors) << AllMessages(report);
    EXPECT_TRUE(Has(report, true, "quiz.txt, ligne 1", "")) << AllMessages(report);
  }
}

}  // namespace

// A manifest's bytes, read as the folder loader reads them.
struct ParsedManifest {
  std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
  Report report;
  bool ok = false;
};

ParsedManifest ParseFixtureManifest(const char* folder) {
  ParsedManifest parsed;
  std::ifstream file(Fixture(folder) + "/quiz.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << folder;
  parsed.ok = ParseManifest(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "quiz.txt",
                            *parsed.source, parsed.report);
  return parsed;
}

// Notepad's encodings, each read as such with one warning that says how: the
// three files hold the same text and give the same quiz, down to the picture
// name with an accent (the real builder finds that picture: builder_run_test).
TEST(BuilderFolder, EveryNotepadEncodingIsReadAsSuch) {
  const struct {
    const char* folder;
    const char* warning;
  } kEncodings[] = {
      {"notepad_utf16_le", "le fichier est en UTF-16 LE (« Unicode » du Bloc-notes) : il est lu comme tel"},
      {"notepad_utf16_be", "le fichier est en UTF-16 BE (« Unicode big endian » du Bloc-notes) : il est lu comme tel"},
      {"notepad_ansi", "le fichier n'est pas en UTF-8 : il est lu en Windows-1252 (« ANSI » du Bloc-notes)"},
  };
  ParsedManifest first = ParseFixtureManifest(kEncodings[0].folder);
  for (const auto& encoding : kEncodings) {
    SCOPED_TRACE(encoding.folder);
    ParsedManifest parsed = ParseFixtureManifest(encoding.folder);
    ASSERT_TRUE(parsed.ok) << AllMessages(parsed.report);
    ASSERT_EQ(1u, parsed.report.items.size()) << AllMessages(parsed.report);
    EXPECT_TRUE(Has(parsed.report, false, "quiz.txt", encoding.warning)) << AllMessages(parsed.report);
    const QuizSource& s = *parsed.source;
    EXPECT_STREQ("Les fruits d'\xE9t\xE9", s.title);
    EXPECT_STREQ("Zo\xE9", s.author);
    EXPECT_STREQ("Tapez le nom du fruit \x97 5 \x80 le kilo.", s.explanation);
    ASSERT_EQ(1, s.questionCount);
    EXPECT_EQ("pêche.jpg", s.questions[0].picture);
    EXPECT_EQ(6, s.questions[0].pictureLine);
    EXPECT_STREQ("PECHE", s.questions[0].answer);
    ASSERT_EQ(1, s.codeCount);
    EXPECT_STREQ("VERGER", s.codes[0]);
    ExpectSameSource(*first.source, s);
    EXPECT_EQ(AssemblePayload(*first.source), AssemblePayload(s));
  }
}

TEST(BuilderFolder, TextIsDecodedAsNotepadSavedIt) {
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string utf8;
  } kCases[] = {
      {"UTF-8", "r\xC3\xA9ponse", kEncodingUtf8, "réponse"},
      {"UTF-8 with BOM", "\xEF\xBB\xBFr\xC3\xA9ponse", kEncodingUtf8, "réponse"},
      {"UTF-8 BOM before bytes that are not UTF-8: kept for the line checks",
       "\xEF\xBB\xBF"
       "Caf\xE9",
       kEncodingUtf8, "Caf\xE9"},
      {"code page 1252", "Caf\xE9 \x80 \x9C\r\n", kEncodingCp1252, "Café € œ\r\n"},
      {"mixed with well-formed UTF-8: neither", "Caf\xE9\nr\xC3\xA9ponse", kEncodingUtf8, "Caf\xE9\nr\xC3\xA9ponse"},
      {"an unassigned byte: neither", "Caf\xE9 \x81", kEncodingUtf8, "Caf\xE9 \x81"},
      {"a NUL: neither", std::string("Caf\xE9\0", 5), kEncodingUtf8, std::string("Caf\xE9\0", 5)},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "C\0\xE9\0\n\0=\xD8\0\xDE",
                   12),
       kEncodingUtf16Le, "Cé\n😀"},
      {"UTF-16 BE", std::string("\xFE\xFF\0C\0\xE9\0\n\xD8=\xDE\0", 12), kEncodingUtf16Be, "Cé\n😀"},
      {"UTF-16 lone surrogates and an odd last byte",
       std::string("\xFF\xFE\0\xDC"
                   "a\0\0\xD8"
                   "b\0c",
                   11),
       kEncodingUtf16Le,
       "\xFF"
       "a\xFF"
       "b\xFF"},
      {"empty", "", kEncodingUtf8, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string utf8;
    EXPECT_EQ(c.encoding, DecodeText(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), utf8));
    EXPECT_EQ(c.utf8, utf8);
  }
}

Report ParseText(const std::string& manifest, QuizSource& source) {
  Report report;
  ParseManifest(reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), "quiz.txt", source, report);
  return report;
}

// A UTF-16 line that holds a unit which is no character is refused, naming
// its line; the others are read.
TEST(BuilderFolder, BrokenUtf16LineIsRefusedWithItsLine) {
  std::u16string text = u"titre : A\n[question]\nréponse : B";
  text += char16_t(0xD800);
  text += u"\n[codes]\ncode : 1\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
  const Report report = ParseText(bytes, *source);
  EXPECT_TRUE(Has(report, true, "quiz.txt, ligne 3", "la ligne n'est pas de l'UTF-16 valide")) << AllMessages(report);
  EXPECT_TRUE(Has(report, true, "quiz.txt, ligne 2", "la question 1 n'a pas de « réponse »")) << AllMessages(report);
  EXPECT_EQ(2, report.errors) << AllMessages(report);
  EXPECT_STREQ("A", source->title);
}

// A word processor's blanks count as spaces around keys, section names and
// values (the picture name too); inside a text they stay; around an answer
// they are dropped with a warning.
TEST(BuilderFolder, UnicodeBlanksAroundKeysAndValuesAreSpaces) {
  Loaded loaded = Load(Fixture("unicode_blanks"));
  ASSERT_TRUE(loaded.ok) << AllMessages(loaded.report);
  const QuizSource& s = loaded.quiz->source;
  EXPECT_STREQ("Les insectes", s.title);
  EXPECT_STREQ("Zo\xE9", s.author);
  EXPECT_EQ(2, s.hintMode);
  ASSERT_EQ(2, s.questionCount);
  EXPECT_EQ("abeille.jpg", s.questions[0].picture);
  EXPECT_EQ("fourmi.jpg", s.questions[1].picture);
  EXPECT_EQ(800, loaded.quiz->pictureInfo[1].width);
  EXPECT_STREQ("ABEILLE", s.questions[0].answer);
  EXPECT_STREQ("FOURMI", s.questions[1].answer);
  EXPECT_STREQ("Elle fait du miel\xA0!", s.questions[0].hint);
  EXPECT_STREQ("Elle est travailleuse.", s.questions[1].hint);
  ASSERT_EQ(2, s.codeCount);
  EXPECT_STREQ("UN", s.codes[0]);
  EXPECT_TRUE(Has(loaded.report, false, "quiz.txt, ligne 7",
                  "l'espace insécable (U+00A0) autour de la réponse est enlevée : laissée, elle empêcherait de "
                  "trouver la réponse"))
      << AllMessages(loaded.report);
  EXPECT_TRUE(Has(loaded.report, false, "quiz.txt, ligne 11", "l'espace fine insécable (U+202F) autour de la réponse"))
      << AllMessages(loaded.report);
  EXPECT_EQ(2, loaded.report.warnings) << AllMessages(loaded.report);
}

// Values with Unicode blanks at their ends, kept between quotes, are quoted
// again by the writer and read back whole.
TEST(BuilderFolder, WrittenManifestQuotesUnicodeBlanks) {
  const std::string manifest =
      "titre : \"\xC2\xA0Les insectes\xC2\xA0\"\n[question]\nréponse : \"ABEILLE\xC2\xA0\"\n[codes]\ncode : 1\n";
  std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
  Report report = ParseText(manifest, *source);
  ASSERT_EQ(0, report.errors) << AllMessages(report);
  EXPECT_STREQ("\xA0Les insectes\xA0", source->title);
  EXPECT_STREQ("ABEILLE\xA0", source->questions[0].answer);
  const std::string written = WriteManifest(*source, "# essai\n");
  std::unique_ptr<QuizSource> again = std::make_unique<QuizSource>();
  report = ParseText(written, *again);
  ASSERT_EQ(0, report.errors) << AllMessages(report) << written;
  ExpectSameSource(*source, *again);
}

// Inside an answer, each character a French keyboard lacks is named with the
// plain one to write; accented letters keep their own warning; Œ is a letter.
TEST(BuilderFolder, TypographicCharactersInAnswersAreNamed) {
  Loaded loaded = Load(Fixture("typographic_answers"));
  ASSERT_TRUE(loaded.ok) << AllMessages(loaded.report);
  const struct {
    const char* where;
    const char* text;
  } kWarnings[] = {
      {"quiz.txt, ligne 4",
       "la réponse contient « ’ » (U+2019), que le joueur ne peut pas taper sur un clavier "
       "français : écrivez « ' »"},
      {"quiz.txt, ligne 6", "la réponse contient « ’ » (U+2019)"},
      {"quiz.txt, ligne 6", "la réponse contient une lettre accentuée ou spéciale (« É »)"},
      {"quiz.txt, ligne 8",
       "la réponse contient l'espace insécable (U+00A0), que le joueur ne peut pas taper sur un "
       "clavier français : écrivez une espace ordinaire"},
      {"quiz.txt, ligne 10",
       "la réponse contient « « » (U+00AB), que le joueur ne peut pas taper sur un clavier "
       "français : écrivez « \" »"},
      {"quiz.txt, ligne 10", "la réponse contient « » » (U+00BB)"},
      {"quiz.txt, ligne 12",
       "la réponse contient « – » (U+2013), que le joueur ne peut pas taper sur un clavier "
       "français : écrivez « - »"},
      {"quiz.txt, ligne 14",
       "la réponse contient « … » (U+2026), que le joueur ne peut pas taper sur un clavier "
       "français : écrivez « ... »"},
  };
  for (const auto& warning : kWarnings) {
    EXPECT_TRUE(Has(loaded.report, false, warning.where, warning.text)) << warning.text << "\n"
                                                                        << AllMessages(loaded.report);
  }
  EXPECT_EQ(8 + 6, loaded.report.warnings) << "and six questions without picture\n" << AllMessages(loaded.report);
  EXPECT_STREQ("AUJOURD\x92HUI", loaded.quiz->source.questions[0].answer);  // warned about, kept as written
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// What the author reads: errors first in the manifest's line order (the
// missing picture is found after the unknown key), then the warnings in line
// order, those of one kind on one line; a kind with one warning keeps its
// own line.
TEST(BuilderFolder, ReportListsErrorsInLineOrderThenGroupedWarnings) {
  Loaded loaded = Load(Fixture("errors_and_warnings"));
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(2, loaded.report.errors);
  EXPECT_EQ(6, loaded.report.warnings);
  EXPECT_EQ(
      "quiz.txt, ligne 4 : erreur : image « absente.jpg » : fichier introuvable ou illisible dans le dossier\n"
      "quiz.txt, ligne 8 : erreur : clé « saison » inconnue dans [question] ; les clés possibles : image, réponse, "
      "deuxième réponse, troisième texte, indice, deuxième indice\n"
      "quiz.txt : attention : des réponses contiennent une lettre accentuée ou spéciale : le joueur devra les taper "
      "exactement ainsi (le lecteur ne met en majuscules que a à z) ; avec l'option « accents et majuscules "
      "ignorés », il pourra les taper sans accents : question 1 (ligne 5, « É »), question 3 (ligne 11, « É »), "
      "question 4 (ligne 14, « É »)\n"
      "quiz.txt, ligne 6 : attention : la question 2 n'a pas d'« image » : le lecteur n'affichera rien\n"
      "quiz.txt : attention : des images sont plus petites que le cadre du lecteur (640 × 480) : il les agrandira, "
      "elles y seront floues : « petite.jpg » 300 × 200 (ligne 10), « tour.png » 200 × 183 (ligne 13)\n",
      Lines(FormatReport(loaded.report)));
}

// Characters outside the player's code page are refused, each named as it
// is, a word processor's thin blank with the plain one to write.
TEST(BuilderFolder, CharactersOutsideTheCodePageAreNamed) {
  Loaded loaded = Load(Fixture("letters_outside_cp1252"));
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(
      "quiz.txt, ligne 1 : erreur : le caractère « Ł » (U+0141) n'existe pas dans le jeu de caractères du lecteur "
      "(Windows-1252)\n"
      "quiz.txt, ligne 2 : erreur : l'espace fine insécable (U+202F) n'existe pas dans le jeu de caractères du lecteur "
      "(Windows-1252) : écrivez une espace ordinaire\n"
      "quiz.txt, ligne 4 : erreur : le caractère « → » (U+2192) n'existe pas dans le jeu de caractères du lecteur "
      "(Windows-1252)\n"
      "quiz.txt, ligne 3 : attention : la question 1 n'a pas d'« image » : le lecteur n'affichera rien\n",
      Lines(FormatReport(loaded.report)));
}

// A control character read from a file is shown as its code point, never
// written raw to the author's terminal.
TEST(BuilderFolder, ControlCharactersAreShownAsCodePoints) {
  std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
  const char kManifest[] = "ti\0tre : A\n[question]\nréponse : B\n[codes]\ncode : 1\n";
  const Report report = ParseText(std::string(kManifest, sizeof kManifest - 1), *source);
  ASSERT_EQ(1, report.errors) << AllMessages(report);
  EXPECT_EQ(0u, FormatReport(report)[0].find("quiz.txt, ligne 1 : erreur : clé « ti[U+0000]tre » inconnue"))
      << FormatReport(report)[0];
}

namespace {

// The quiz's settings: its own web address and the rating options, read from
// the manifest, written back only when chosen, and carried in a settings
// resource only then.
QuizSource* ParseText(const std::string& manifest, Report& report, bool* ok) {
  static QuizSource source;
  *ok = ParseManifest(reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), "quiz.txt", source,
                      report);
  return &source;
}

const char kOneQuestion[] = "\n[question]\nimage : a.jpg\nréponse : ÉLÉPHANT\n\n[codes]\ncode : UN\n";

TEST(BuilderSettings, WebAddressAndRatingOptionsFromTheManifest) {
  Report report;
  bool ok = false;
  QuizSource* source = ParseText(std::string("titre : T\nadresse web : www.exemple.fr\n") +
                                     "Accents et majuscules ignorés : oui\ndeuxième réponse acceptée : Oui\n"
                                     "réponses par question : 2\n" +
                                     kOneQuestion,
                                 report, &ok);
  ASSERT_TRUE(ok) << AllMessages(report);
  EXPECT_STREQ("www.exemple.fr", source->webAddress);
  EXPECT_EQ(kRatingIgnoreAccentsAndCase | kRatingAcceptSecondAnswer, source->rating);
  const Bytes settings = AssembleSettings(*source);
  QuizSettings read;
  ASSERT_EQ(SETTINGS_OK, ParseQuizSettings(settings.data(), settings.size(), read));
  EXPECT_STREQ("www.exemple.fr", read.webAddress);
  EXPECT_EQ(kRatingKnownBits, read.rating);

  // Written back, and read again the same.
  const std::string written = WriteManifest(*source, "");
  EXPECT_NE(std::string::npos, written.find("adresse web : www.exemple.fr\n")) << written;
  EXPECT_NE(std::string::npos, written.find("accents et majuscules ignorés : oui\n")) << written;
  EXPECT_NE(std::string::npos, written.find("deuxième réponse acceptée : oui\n")) << written;
  Report again;
  QuizSource* reread = ParseText(written, again, &ok);
  ASSERT_TRUE(ok) << AllMessages(again);
  EXPECT_STREQ("www.exemple.fr", reread->webAddress);
  EXPECT_EQ(kRatingKnownBits, reread->rating);
}

TEST(BuilderSettings, QuizWithoutSettingsCarriesNoneAndWritesNone) {
  Report report;
  bool ok = false;
  QuizSource* source =
      ParseText(std::string("titre : T\naccents et majuscules ignorés : non\n") + kOneQuestion, report, &ok);
  ASSERT_TRUE(ok) << AllMessages(report);
  EXPECT_TRUE(AssembleSettings(*source).empty());
  const std::string written = WriteManifest(*source, "");
  EXPECT_EQ(std::string::npos, written.find("adresse web")) << written;
  EXPECT_EQ(std::string::npos, written.find("ignorés")) << written;
  EXPECT_EQ(std::string::npos, written.find("acceptée")) << written;
}

TEST(BuilderSettings, WrongSettingsAreRefusedWithTheirLine) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"adresse web : C:\\Windows\\calc.exe", "l'adresse web commence par http://, https:// ou www."},
      {"adresse web : file:///C:/x", "l'adresse web commence par"},
      {"adresse web : www.un-nom-bien-trop-long.fr", "tient en 24 caractères au plus"},
      {"adresse web : \"www.a b.fr\"", "sans espace"},
      {"accents et majuscules ignorés : peut-être", "« accents et majuscules ignorés » vaut oui ou non"},
      {"deuxième réponse acceptée : 1", "« deuxième réponse acceptée » vaut oui ou non"},
  };
  for (const Case& c : cases) {
    Report report;
    bool ok = true;
    ParseText(std::string("titre : T\n") + c.line + "\n" + kOneQuestion, report, &ok);
    EXPECT_FALSE(ok) << c.line;
    EXPECT_TRUE(Has(report, true, "quiz.txt, ligne 2", c.message)) << c.line << "\n" << AllMessages(report);
  }
  Report report;
  bool ok = false;
  ParseText(std::string("deuxième réponse acceptée : oui\n") + kOneQuestion, report, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Has(report, false, "quiz.txt", "ne sert qu'avec « réponses par question : 2 »")) << AllMessages(report);
}

}  // namespace

// In a quiz that ignores accents and case the player folds letters, ‘ ’ and
// the no-break space before comparing: only what it still compares as
// written is warned about. Letters the option would fold point to it, as
// words and as the field that mends them; the others (€, ×) only say that
// they must be typed as written.
TEST(BuilderFolder, AnswerWarningsFollowTheQuizsRating) {
  const std::string exactly =
      " : le joueur devra la taper exactement ainsi (le lecteur ne met en majuscules que a à z)";
  const std::string option = " ; avec l'option « accents et majuscules ignorés », il pourra la taper sans accents";
  const std::string folded = "quiz.txt, ligne 3 : attention : la réponse contient une lettre accentuée ou spéciale";
  struct Warning {
    std::string text;  // the whole message, or for the typographic ones its start
    Key remedy;
  };
  const struct {
    const char* option;
    std::vector<Warning> warnings;  // about the answers, in order
  } kCases[] = {
      {"non",
       {{"quiz.txt, ligne 3 : attention : la réponse contient « ’ » (U+2019)", kKeyCount},
        {"quiz.txt, ligne 3 : attention : la réponse contient l'espace insécable (U+00A0)", kKeyCount},
        {folded + " (« É », « Œ »)" + exactly + option, kIgnoreAccents},
        {"quiz.txt, ligne 5 : attention : la réponse contient « « » (U+00AB)", kKeyCount},
        {"quiz.txt, ligne 5 : attention : la réponse contient « » » (U+00BB)", kKeyCount},
        {"quiz.txt, ligne 5 : attention : la réponse contient une lettre accentuée ou spéciale (« € »)" + exactly,
         kKeyCount},
        {"quiz.txt, ligne 7 : attention : la réponse contient une lettre accentuée ou spéciale (« Ç »)" + exactly +
             option,
         kIgnoreAccents},
        {"quiz.txt, ligne 7 : attention : la réponse contient une lettre accentuée ou spéciale (« × »)" + exactly,
         kKeyCount}}},
      {"oui",
       {{"quiz.txt, ligne 5 : attention : la réponse contient « « » (U+00AB)", kKeyCount},
        {"quiz.txt, ligne 5 : attention : la réponse contient « » » (U+00BB)", kKeyCount},
        {"quiz.txt, ligne 5 : attention : la réponse contient une lettre accentuée ou spéciale (« € »)" + exactly,
         kKeyCount},
        {"quiz.txt, ligne 7 : attention : la réponse contient une lettre accentuée ou spéciale (« × »)" + exactly,
         kKeyCount}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.option);
    const std::string manifest = std::string("accents et majuscules ignorés : ") + c.option +
                                 "\n[question]\nréponse : L’ÉTÉ\xC2\xA0"
                                 "CŒUR\n[question]\nréponse : « 5 € »\n[question]\nréponse : ÇA × 2\n"
                                 "[codes]\ncode : 1\ncode : 2\ncode : 3\n";
    std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
    const Report report = ParseText(manifest, *source);
    ASSERT_EQ(0, report.errors) << AllMessages(report);
    std::vector<const Diagnostic*> warnings;
    for (const Diagnostic& d : report.items) {
      if (d.text.find("la réponse contient") == 0) warnings.push_back(&d);
    }
    ASSERT_EQ(c.warnings.size(), warnings.size()) << AllMessages(report);
    for (size_t k = 0; k < warnings.size(); ++k) {
      const std::string shown = FormatDiagnostic(*warnings[k]);
      const Warning& expected = c.warnings[k];
      if (expected.text.find("lettre accentuée") != std::string::npos) {
        EXPECT_EQ(expected.text, shown);
      } else {
        EXPECT_EQ(0u, shown.find(expected.text)) << shown;
      }
      EXPECT_EQ(expected.remedy, warnings[k]->remedy) << shown;
    }
  }
}

// What the reader made of each line, for a writer that keeps the author's:
// a field even when its value is refused, a refused line for each error that
// takes nothing, a skipped one for each line it passes over without a word.
TEST(BuilderFolder, ReaderTellsWhatItMadeOfEachLine) {
  struct Expected {
    LineRead read;
    Key key;
    int question;
    int code;
  };
  const struct {
    const char* line;
    Expected use;
  } kLines[] = {
      {"# un commentaire", {kReadNothing, kKeyCount, -1, -1}},
      {"", {kReadNothing, kKeyCount, -1, -1}},
      {"Titre: Les animaux", {kReadField, kTitle, -1, -1}},
      {"titre : deux fois", {kReadRefused, kKeyCount, -1, -1}},
      {"couleur du panneau : sable", {kReadField, kColour, -1, -1}},
      {"couleur du fond : bleu", {kReadRefused, kKeyCount, -1, -1}},
      {"pas de deux-points", {kReadRefused, kKeyCount, -1, -1}},
      {"réponse : pas ici", {kReadRefused, kKeyCount, -1, -1}},
      {"[question]", {kReadSection, kKeyCount, 0, -1}},
      {"réponse : CHAT", {kReadField, kAnswer, 0, -1}},
      {"indice : sans le mode", {kReadField, kHint, 0, -1}},
      {"[brouillon]", {kReadRefused, kKeyCount, -1, -1}},
      {"image : x.jpg", {kReadSkipped, kKeyCount, -1, -1}},
      {"sans forme", {kReadRefused, kKeyCount, -1, -1}},
      {"[Question]", {kReadSection, kKeyCount, 1, -1}},
      {"image : chien.jpg", {kReadField, kPicture, 1, -1}},
      {"[codes]", {kReadSection, kKeyCount, -1, -1}},
      {"code : UN", {kReadField, kCode, -1, 0}},
      {"[question]", {kReadRefused, kKeyCount, -1, -1}},
      {"code : DEUX", {kReadField, kCode, -1, 1}},
      {"[codes]", {kReadRefused, kKeyCount, -1, -1}},
  };
  std::string manifest;
  for (const auto& line : kLines) manifest += std::string(line.line) + "\n";
  std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
  Report report;
  std::vector<LineUse> uses;
  ParseManifest(reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), "quiz.txt", *source, report,
                &uses);
  ASSERT_EQ(sizeof kLines / sizeof kLines[0], uses.size());
  for (size_t k = 0; k < uses.size(); ++k) {
    const Expected& expected = kLines[k].use;
    const LineUse& use = uses[k];
    EXPECT_EQ(expected.read, use.read) << kLines[k].line;
    if (expected.read == kReadField) {
      EXPECT_EQ(expected.key, use.key) << kLines[k].line;
    }
    EXPECT_EQ(expected.question, use.question) << kLines[k].line;
    EXPECT_EQ(expected.code, use.code) << kLines[k].line;
  }
}

// A question past the last: its first line has the error, the rest are passed over.
TEST(BuilderFolder, ReaderSkipsTheLinesOfQuestionsPastTheLast) {
  std::string manifest;
  for (int k = 0; k <= kMaxQuestions + 1; ++k) manifest += "[question]\nréponse : R\n";
  std::unique_ptr<QuizSource> source = std::make_unique<QuizSource>();
  Report report;
  std::vector<LineUse> uses;
  ParseManifest(reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), "quiz.txt", *source, report,
                &uses);
  ASSERT_EQ(static_cast<size_t>(2 * (kMaxQuestions + 2)), uses.size());
  const size_t last = 2 * kMaxQuestions;
  EXPECT_EQ((std::vector<LineRead>{kReadField, kReadRefused, kReadSkipped, kReadSkipped, kReadSkipped}),
            (std::vector<LineRead>{uses[last - 1].read, uses[last].read, uses[last + 1].read, uses[last + 2].read,
                                   uses[last + 3].read}));
}
