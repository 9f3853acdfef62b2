#pragma once
// The quiz executable: where a quiz lives in the player's resources, and what
// the player, the quiz builder and the tests agree on about it. Portable: no
// windows.h.
//
//   "PATCH" 104   the quiz payload, an LZW stream (layout: quiz/payload.h)
//   "PATCH" 105   the reward codes, an LZW stream, one code line per score
//   "IMG" 401 + k the picture of question k, read by Windows' picture service
//   RCDATA 401 + k the picture of question k as a PNG file, read by the
//                 player's own decoder when there is no "IMG" one
//   "PATCH" 106   optional: the quiz's settings (layout: quiz/settings.h), only
//                 in a quiz whose author chose one; a quiz without it plays as
//                 the player always has
#include <cstddef>

// The resource type of both packed resources, and their ids.
constexpr char kQuizResourceType[] = "PATCH";
constexpr int IDR_QUIZ_PAYLOAD = 104;   // counts, header texts, questions, hints, panel colour
constexpr int IDR_REWARD_CODES = 105;   // one reward code line per score
constexpr int IDR_QUIZ_SETTINGS = 106;  // optional, not packed: settings the author chose

// The pictures: one resource per question, under one of two types.
constexpr char kPictureResourceType[] = "IMG";  // any picture Windows' picture service reads
constexpr int kPngResourceType = 10;            // RT_RCDATA: a PNG file for the player's decoder
constexpr int kFirstPictureId = 401;            // question k's picture has id kFirstPictureId + k

inline int PictureResourceId(int question) {
  return kFirstPictureId + question;
}

// Every picture is fitted into this box, keeping its proportions.
constexpr int kPictureBoxWidth = 640;
constexpr int kPictureBoxHeight = 480;
// The size authors are asked to draw their pictures at.
constexpr int kAuthoredPictureWidth = 800;
constexpr int kAuthoredPictureHeight = 600;

// The question panel's colour when a quiz does not give one: RGB(90, 95, 150).
constexpr unsigned char kDefaultPanelRed = 0x5A;
constexpr unsigned char kDefaultPanelGreen = 0x5F;
constexpr unsigned char kDefaultPanelBlue = 0x96;

// The LZW codec reports its lengths with a surplus (quiz/lzw.h): LzwDecode
// the count of unpacked bytes plus 2, LzwEncode the stream's length plus 1.
// Whoever reads or writes the packed resources takes the counts from these.
constexpr size_t kUnpackedSurplus = 2;
constexpr size_t kEncodedSurplus = 1;
// The count of meaningful bytes from the length LzwDecode reports; false when
// the length is too short to hold the surplus, which makes the stream damaged.
inline bool UnpackedCount(size_t reported, size_t* count) {
  if (reported < kUnpackedSurplus) return false;
  *count = reported - kUnpackedSurplus;
  return true;
}
