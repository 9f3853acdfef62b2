/*
 * Converts a quiz between its editable form, QuizSource, and the bytes of its three resources.
 * Going out, PackQuizResources assembles the payload and the codes, compresses them, then unpacks
 * and parses the result to prove it can be read back. Coming in, UnpackResource gives the bytes
 * that ReadQuizResources parses into a source, which it assembles again to detect what would be
 * lost. The settings take their own path and are not compressed here. The Assemble functions
 * define the byte order, so they must stay in step with the parsers.
 */
#include "tools/builder/quiz_resources.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/quiz_format.h"
#include "quiz/lzw.h"
#include "quiz/payload.h"
#include "quiz/settings.h"

namespace {

constexpr unsigned char kUnreadByte = 0;  // byte 0 of the payload, which the player skips
constexpr unsigned char kLineFeed = 0x0A;

void AppendText(Bytes& out, const char* text) {
  // The ending zero is not written: a text ends at its bar or line end instead.
  out.insert(out.end(), text, text + std::strlen(text));
}

void AppendBarText(Bytes& out, const char* text) {
  // The bar closes a text rather than separating two, so an empty text is a bar alone and still
  // holds its place.
  AppendText(out, text);
  out.push_back(kPayloadBar);
}

std::string PayloadName() {
  return ResourceName(kQuizResourceType, IDR_QUIZ_PAYLOAD);
}

std::string CodesName() {
  return ResourceName(kQuizResourceType, IDR_REWARD_CODES);
}

// Packs one resource; false, with an error in the report, when the codec refuses.
bool Pack(const Bytes& unpacked, const std::string& what, const char* where, Bytes& packed, Report& report) {
  // Checked before encoding so that the message can give both the actual size and the limit.
  if (unpacked.size() > LZW_MAX_INPUT) {
    AddError(report, where,
             what + " assemblé fait " + std::to_string(unpacked.size()) + " octets ; le codec en " + "accepte " +
                 std::to_string(LZW_MAX_INPUT) + " au plus : raccourcissez les textes");
    return false;
  }
  unsigned char* stream = nullptr;
  size_t length = 0;
  const int result = LzwEncode(unpacked.data(), unpacked.size(), &stream, &length);
  // The encoder's length counts kEncodedSurplus more than the resource stores, so that many are
  // taken off the end.
  if (result == LZW_OK) packed.assign(stream, stream + (length - kEncodedSurplus));
  // Freed before any return, whatever the result; `stream` starts null, which free accepts.
  std::free(stream);
  // Told apart from the other failures because the author can cure it by shortening texts.
  if (result == LZW_ERR_ENCODED_TOO_LONG) {
    AddError(report, where,
             what + " compressé dépasserait " + std::to_string(LZW_MAX_ENCODED) +
                 " octets, la limite du codec : raccourcissez les textes");
    return false;
  }
  if (result != LZW_OK) {
    AddError(report, where, what + " : le codec échoue (résultat " + std::to_string(result) + ")");
    return false;
  }
  return true;
}

void CopySlot(TextSlot& destination, const TextSlot& source) {
  // Copies the whole slot, not just the text up to its zero; both sides have the same fixed size.
  std::memcpy(destination, source, sizeof(TextSlot));
}

}  // namespace

std::string ResourceName(const char* type, int id) {
  return std::string(type) + " " + std::to_string(id);
}

std::string PayloadResultText(int result) {
  switch (result) {
    case PAYLOAD_OK: return "bon";
    case PAYLOAD_ERR_TRUNCATED: return "les données s'arrêtent avant la fin d'un texte ou d'un champ";
    case PAYLOAD_ERR_COUNT: return "plus de " + std::to_string(kMaxQuestions) + " questions";
    case PAYLOAD_ERR_LONG_TEXT: return "un texte ou un code de plus de " + std::to_string(kMaxTextLength) + " octets";
    default: return "résultat inconnu";
  }
}

Bytes AssemblePayload(const QuizSource& source) {
  Bytes out;
  out.push_back(kUnreadByte);
  // The variant is stored one higher than its value, so 2 is written as 3. The other counts are
  // written as they are.
  out.push_back(static_cast<unsigned char>(source.variant + 1));
  out.push_back(static_cast<unsigned char>(source.questionCount));
  out.push_back(static_cast<unsigned char>(source.answersPerQuestion));
  for (const char* text : {source.title, source.author, source.explanation, source.extraText1, source.extraText2}) {
    AppendBarText(out, text);
  }
  for (int k = 0; k < source.questionCount; ++k) {
    const SourceQuestion& question = source.questions[k];
    AppendBarText(out, question.answer);
    // The second answer has no place at all when there is one answer per question. With "chat" as
    // the answer and the other texts empty, one answer gives "chat" and two bars, two answers give
    // "chat" and three bars.
    if (source.answersPerQuestion == 2) AppendBarText(out, question.altAnswer);
    AppendBarText(out, question.thirdText);
  }
  out.push_back(static_cast<unsigned char>(source.hintMode));
  // The hints form a second pass over the questions, after the mode byte that tells whether they
  // are there. In a mode without hints, the colour follows that byte directly. A second hint comes
  // right after the first of the same question, not in a pass of its own.
  for (int k = 0; k < source.questionCount && HintModeHasHints(source.hintMode); ++k) {
    AppendBarText(out, source.questions[k].hint);
    if (HintModeHasSecondHints(source.hintMode)) AppendBarText(out, source.questions[k].secondHint);
  }
  out.push_back(source.red);
  out.push_back(source.green);
  out.push_back(source.blue);
  return out;
}

Bytes AssembleRewardCodes(const QuizSource& source) {
  Bytes out;
  // Stops at the smaller count: codes beyond the number of questions are not written, and missing
  // ones get no empty line.
  for (int k = 0; k < source.questionCount && k < source.codeCount; ++k) {
    AppendText(out, source.codes[k]);
    // Every code ends with CR LF, the last one included. A CR inside a code would cut it in two.
    out.push_back(kCodeLineEnd);
    out.push_back(kLineFeed);
  }
  return out;
}

int UnpackResource(const unsigned char* packed, size_t size, Bytes& unpacked) {
  unsigned char* bytes = nullptr;
  size_t reported = 0;
  size_t count = 0;
  int result = LzwDecode(packed, size, &bytes, &reported);
  // The count the decoder reports is not used as the size directly: UnpackedCount works out the
  // real one, and when it cannot, the stream is treated as damaged.
  if (result == LZW_OK && !UnpackedCount(reported, &count)) result = LZW_ERR_STREAM;
  // `unpacked` is changed only on success; the decoder's own buffer is freed in every case.
  if (result == LZW_OK) unpacked.assign(bytes, bytes + count);
  std::free(bytes);
  return result;
}

bool PackQuizResources(const QuizSource& source, const char* where, Bytes& payload, Bytes& codes, Report& report) {
  const Bytes unpackedPayload = AssemblePayload(source);
  const Bytes unpackedCodes = AssembleRewardCodes(source);
  // The outputs may already be filled when this function returns false, so a caller must go by the
  // result.
  if (!Pack(unpackedPayload, "le contenu du quiz (" + PayloadName() + ")", where, payload, report)) return false;
  if (!Pack(unpackedCodes, "la liste des codes (" + CodesName() + ")", where, codes, report)) return false;
  // What the player will do with them.
  Bytes again, againCodes;
  std::unique_ptr<QuizPayload> parsed(new QuizPayload);
  std::unique_ptr<RewardCodeTable> table(new RewardCodeTable);
  // Each step needs the one before it: the bytes are unpacked, compared, then parsed, and the
  // codes can be parsed only once the payload has given its number of questions. The comparison
  // also catches a stream that decodes without an error but to other bytes.
  const bool loads =
      UnpackResource(payload.data(), payload.size(), again) == LZW_OK && again == unpackedPayload &&
      UnpackResource(codes.data(), codes.size(), againCodes) == LZW_OK && againCodes == unpackedCodes &&
      ParsePayload(again.data(), again.size(), *parsed) == PAYLOAD_OK &&
      ParseRewardCodes(againCodes.data(), againCodes.size(), parsed->questionCount, *table) == PAYLOAD_OK;
  if (!loads) {
    AddError(report, where, "les ressources assemblées ne se relisent pas comme le lecteur les lira");
    return false;
  }
  return true;
}

bool ReadQuizResources(const Bytes& payload, const Bytes& codes, const char* where, QuizSource& source,
                       Report& report) {
  // Starts from a blank source, so ReadQuizSettings has to be called after this function, not
  // before. Both inputs are unpacked bytes here, unlike the outputs of PackQuizResources that bear
  // the same names. On a failure the source is left blank or partly filled.
  ClearQuizSource(source);
  std::unique_ptr<QuizPayload> parsed(new QuizPayload);
  int result = ParsePayload(payload.data(), payload.size(), *parsed);
  if (result != PAYLOAD_OK) {
    AddError(report, where, "le contenu du quiz (" + PayloadName() + ") est illisible : " + PayloadResultText(result));
    return false;
  }
  const QuizPayload& p = *parsed;
  CopySlot(source.title, p.title);
  CopySlot(source.author, p.author);
  CopySlot(source.explanation, p.explanation);
  CopySlot(source.extraText1, p.extraText1);
  CopySlot(source.extraText2, p.extraText2);
  source.variant = p.variant;
  // Anything but 2 is taken as 1. A stored 3 thus becomes 1, and the comparison further down
  // reports the difference.
  source.answersPerQuestion = p.answersPerQuestion == 2 ? 2 : 1;
  source.hintMode = p.hintMode;
  source.red = p.red;
  source.green = p.green;
  source.blue = p.blue;
  source.questionCount = p.questionCount;
  for (int k = 0; k < p.questionCount; ++k) {
    SourceQuestion& question = source.questions[k];
    CopySlot(question.answer, p.questions[k].answer);
    CopySlot(question.altAnswer, p.questions[k].altAnswer);
    CopySlot(question.thirdText, p.questions[k].thirdText);
    CopySlot(question.hint, p.questions[k].hint);
    CopySlot(question.secondHint, p.questions[k].secondHint);  // hint mode 3 only; the player drops it
  }

  std::unique_ptr<RewardCodeTable> table(new RewardCodeTable);
  // The number of questions comes from the payload, which is why it is parsed first.
  result = ParseRewardCodes(codes.data(), codes.size(), source.questionCount, *table);
  if (result != PAYLOAD_OK) {
    AddError(report, where, "les codes (" + CodesName() + ") sont illisibles : " + PayloadResultText(result));
    return false;
  }
  for (int k = 0; k < source.questionCount; ++k) CopySlot(source.codes[k], table->codes[k]);
  // Set to the number of questions so that assembling the codes again writes a line for each of
  // them, even where the code is empty.
  source.codeCount = source.questionCount;

  // Writing the source out again and comparing finds every difference without listing the possible
  // causes in code. It is a warning only: the quiz can be used, though a rebuilt one will not be
  // identical.
  if (AssemblePayload(source) != payload) {
    AddWarning(report, where,
               "le contenu du quiz (" + PayloadName() +
                   ") tient des octets qu'un dossier ne garde pas (octet 0, octets après "
                   "la couleur, caractère nul, retour à la ligne ou nombre de réponses autre que 1 ou 2) : le quiz "
                   "reconstruit en différera");
  }
  // With three questions and five lines of codes, for example, three lines are written again and
  // the difference is reported.
  if (AssembleRewardCodes(source) != codes) {
    AddWarning(report, where,
               "les codes (" + CodesName() +
                   ") tiennent des octets qu'un dossier ne garde pas (lignes en trop, caractère "
                   "nul, fin de ligne autre que CR LF) : le quiz reconstruit en différera");
  }
  return true;
}

Bytes AssembleSettings(const QuizSource& source) {
  QuizSettings settings = {};
  settings.hasWebAddress = source.webAddress[0] != '\0';
  // Takes as many bytes as the destination holds, while ReadQuizSettings copies by the size of the
  // source's array. Together they need the two arrays to be of equal size.
  std::memcpy(settings.webAddress, source.webAddress, sizeof settings.webAddress);
  // Ends the address even if the source filled its array without a zero.
  settings.webAddress[sizeof settings.webAddress - 1] = '\0';
  settings.rating = source.rating;
  // kMaxSettingsSize must cover the longest output of FormatQuizSettings, which is not told the
  // size of this buffer.
  unsigned char out[kMaxSettingsSize];
  const size_t size = FormatQuizSettings(settings, out);
  return Bytes(out, out + size);
}

bool ReadQuizSettings(const unsigned char* data, size_t size, const char* where, QuizSource& source, Report& report) {
  QuizSettings settings;
  if (ParseQuizSettings(data, size, settings) != SETTINGS_OK) {
    AddError(report, where,
             "les réglages du quiz (" + ResourceName(kQuizResourceType, IDR_QUIZ_SETTINGS) +
                 ") sont illisibles : le lecteur ne s'en servira pas");
    return false;
  }
  // Without an address in the settings, the source keeps the one it had; the rating is replaced in
  // either case. When parsing fails, the source is not touched.
  if (settings.hasWebAddress) std::memcpy(source.webAddress, settings.webAddress, sizeof source.webAddress);
  source.rating = settings.rating;
  return true;
}
