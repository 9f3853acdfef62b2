/*
 * Turns what is read from a built program into quiz data or into French error messages in a
 * report. One step lists the program's resources and words each failure code; another unpacks the
 * payload and the reward codes, then hands them to the quiz reader, with optional settings last.
 * Each stops at its first failure and returns false.
 */
#include "tools/builder/quiz_executable.h"

#include "common/quiz_format.h"
#include "quiz/lzw.h"
#include "tools/builder/quiz_resources.h"

namespace {

struct TypeLabel {
  unsigned number;
  const char* name;
};

// The standard types a message names; any other number is shown as a number.
const TypeLabel kTypeLabels[] = {
    {1, "CURSOR"},  {2, "BITMAP"},        {3, "ICON"},        {4, "MENU"},     {5, "DIALOG"},    {6, "STRING"},
    {10, "RCDATA"}, {12, "GROUP_CURSOR"}, {14, "GROUP_ICON"}, {16, "VERSION"}, {24, "MANIFEST"},
};
// The label table writes 10 as RCDATA by hand; the build stops if the pictures' type is ever given
// another number.
static_assert(kPngResourceType == 10, "the pictures' type is RCDATA");

std::string PeNameText(const PeName& name) {
  return name.isText ? name.text : std::to_string(name.number);
}

// The first resource whose bytes are not all inside the file, and how many more.
std::string ResourcesOutside(const std::vector<PeResource>& resources) {
  // Expects at least one resource with null `data`, as PE_ERR_DATA_OUTSIDE implies; otherwise the
  // message would name nothing.
  std::string first;
  size_t others = 0;
  for (const PeResource& resource : resources) {
    if (resource.data != nullptr) continue;
    if (first.empty()) {
      first = PeTypeName(resource.type) + " " + PeNameText(resource.name) + " (" + std::to_string(resource.size) +
              " octets)";
    } else {
      ++others;
    }
  }
  // The verb agrees with the count, and the caller adds "du fichier". With three resources
  // outside, the first is named and the text goes on "et 2 autres sortent".
  if (others == 0) return "la ressource " + first + " sort";
  return "la ressource " + first + " et " + std::to_string(others) + (others > 1 ? " autres" : " autre") + " sortent";
}

}  // namespace

std::string PeTypeName(const PeName& type) {
  if (type.isText) return type.text;
  // Number 10 gives "RCDATA"; one without a label, such as 9, gives "type 9".
  for (const TypeLabel& label : kTypeLabels) {
    if (label.number == type.number) return label.name;
  }
  return "type " + std::to_string(type.number);
}

bool ReadExecutableResources(const unsigned char* file, size_t size, const std::string& where,
                             std::vector<PeResource>& resources, Report& report) {
  const int result = ReadPeResources(file, size, resources);
  const std::string length = " (" + std::to_string(size) + " octets)";
  const std::string damaged = "ce programme est tronqué ou abîmé : ";
  const std::string unread = " : il n'est pas lu";
  switch (result) {
    case PE_OK: return true;
    case PE_ERR_NOT_PROGRAM: AddError(report, where, "ce fichier n'est pas un programme Windows"); break;
    case PE_ERR_TREE_OUTSIDE:
      AddError(report, where, damaged + "la table de ses ressources sort du fichier" + length + unread);
      break;
    case PE_ERR_TREE_SHAPE:
      AddError(report, where, damaged + "la table de ses ressources est mal formée" + unread);
      break;
    case PE_ERR_TOO_MANY:
      AddError(report, where,
               damaged + "la table de ses ressources a plus de " + std::to_string(kPeMaxEntries) + " entrées" + unread);
      break;
    // PE_ERR_DATA_OUTSIDE comes here. It is the one failure after which the list may still be
    // used, so only this message looks into `resources`.
    default: AddError(report, where, damaged + ResourcesOutside(resources) + " du fichier" + length + unread); break;
  }
  return false;
}

// The payload and the codes are both required, and the payload is checked and unpacked first, so a
// program without a quiz is reported as such rather than as lacking codes.
bool ReadPackedQuiz(const PackedQuiz& packed, const std::string& where, QuizSource& source, Report& report) {
  const std::string payloadName = ResourceName(kQuizResourceType, IDR_QUIZ_PAYLOAD);
  const std::string codesName = ResourceName(kQuizResourceType, IDR_REWARD_CODES);
  // An empty payload counts as a missing one and isn't passed to the codec.
  if (packed.payload == nullptr || packed.payloadSize == 0) {
    AddError(report, where,
             "pas de ressource " + payloadName +
                 " : ce programme ne porte pas de quiz (le lecteur jouerait son quiz d'essai)");
    return false;
  }
  Bytes payload, codes;
  int result = UnpackResource(packed.payload, packed.payloadSize, payload);
  if (result != LZW_OK) {
    AddError(report, where, payloadName + " ne se décompresse pas (résultat du codec " + std::to_string(result) + ")");
    return false;
  }
  if (packed.codes == nullptr) {
    AddError(report, where, "pas de ressource " + codesName + " : le quiz n'a pas de codes");
    return false;
  }
  result = UnpackResource(packed.codes, packed.codesSize, codes);
  if (result != LZW_OK) {
    AddError(report, where, codesName + " ne se décompresse pas (résultat du codec " + std::to_string(result) + ")");
    return false;
  }
  // The quiz is read into `source` before the settings, which go into the same object.
  if (!ReadQuizResources(payload, codes, where.c_str(), source, report)) return false;
  // The settings are there only in a quiz whose author chose some.
  if (packed.settings != nullptr) {
    // Absent settings are no error, but settings that are present and can't be read make the whole
    // result false.
    return ReadQuizSettings(packed.settings, packed.settingsSize, where.c_str(), source, report);
  }
  return true;
}
