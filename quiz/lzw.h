#pragma once
// The LZW codec of the packed quiz resources. Portable: no windows.h.
//
// Stream format: a sequence of codes with no header, length or checksum. Each
// code is an unsigned integer of the current width, written most significant
// bit first; codes follow each other without gaps and the last byte is padded
// with zero bits after LZW_END. The width starts at 9 and changes only through
// LZW_WIDEN (one bit wider) and LZW_CLEAR (back to 9, dictionary reset). The
// first code of a stream is a literal.
//
// Dictionary: codes 0-255 are the single bytes, 256-258 are the special codes,
// entries are given out from LZW_FIRST_FREE on, each an existing string plus
// one byte. The writer sends LZW_WIDEN before any code that does not fit the
// current width, and LZW_CLEAR as soon as it has given out LZW_MAX_CODE.
//
// Each call keeps its working state to itself and the codec keeps nothing
// between calls: any number of operations may run at once, on any threads.
#include <cstddef>

// Codes of the stream.
constexpr unsigned LZW_END = 256;         // end of the stream; nothing after it is read
constexpr unsigned LZW_WIDEN = 257;       // every following code is one bit wider
constexpr unsigned LZW_CLEAR = 258;       // dictionary back to its initial state, width back to 9
constexpr unsigned LZW_FIRST_FREE = 259;  // the first entry code of every dictionary generation
constexpr unsigned LZW_MAX_CODE = 4095;   // the highest entry code; the dictionary holds 4096 codes

// Widths of the codes, in bits.
constexpr unsigned LZW_START_WIDTH = 9;  // the width of the first code and after each LZW_CLEAR
constexpr unsigned LZW_MAX_WIDTH = 32;   // the widest code the bit reader and writer handle

// Sizes of the buffers.
constexpr size_t LZW_MAX_INPUT = 65535;     // the longest input of either operation, in bytes
constexpr size_t LZW_MAX_DECODED = 120000;  // the size of LzwDecode's output buffer: the longest unpacked result
constexpr size_t LZW_MAX_ENCODED = 32768;   // the size of LzwEncode's output buffer: the longest code stream
constexpr size_t LZW_MAX_STRING = 4096;     // dictionary strings are shorter than this (far shorter in practice)

// Result codes of LzwDecode and LzwEncode: 0 or negative.
constexpr int LZW_OK = 0;                   // success
constexpr int LZW_ERR_MEMORY = -4;          // a buffer, the dictionary or an entry could not be allocated
constexpr int LZW_ERR_NO_INPUT = -5;        // the input is empty, or (decoding) ends before the first code is complete
constexpr int LZW_ERR_WIDTH = -6;           // (encoding) the bit writer was asked for a width above LZW_MAX_WIDTH
constexpr int LZW_ERR_STREAM = -7;          // (decoding) a code above the next free code, a width above
                                            // LZW_MAX_WIDTH, or an input that ends before LZW_END
constexpr int LZW_ERR_INPUT_TOO_LONG = -8;  // the input has more than LZW_MAX_INPUT bytes; nothing is done
constexpr int LZW_ERR_DECODED_TOO_LONG = -9;   // (decoding) the unpacked bytes would exceed LZW_MAX_DECODED
constexpr int LZW_ERR_ENCODED_TOO_LONG = -10;  // (encoding) the code stream would exceed LZW_MAX_ENCODED bytes
constexpr int LZW_ERR_TOO_MANY_CODES = -11;    // (decoding) a code would create an entry above LZW_MAX_CODE

// The text and caption of the one message the codec shows: its output buffer
// could not be allocated. Code page 1252 bytes (plain ASCII here).
constexpr const char* LZW_MEMORY_TEXT = "Impossible d'allouer la memoire";
constexpr const char* LZW_MEMORY_CAPTION = "information";

// Unpacks the code stream input[0 .. inputLength) (at most LZW_MAX_INPUT bytes).
// *outputBuffer receives a new buffer of LZW_MAX_DECODED bytes from the C heap
// (malloc) holding the unpacked bytes, not terminated, and *outputLength their
// number plus 2; the bytes after them are unspecified. The caller owns the
// buffer and releases it with free(), on failures too.
// Both outputs are set on every result once the output buffer exists (on a
// failure the buffer holds the whole strings unpacked so far). They are left
// untouched when the operation fails before that: LZW_ERR_INPUT_TOO_LONG, and
// LZW_ERR_MEMORY for the dictionary or for the output buffer itself (the
// latter after showing LZW_MEMORY_TEXT / LZW_MEMORY_CAPTION through ShowNotice).
// outputBuffer and outputLength must not be null; input may be null when
// inputLength is 0.
int LzwDecode(const unsigned char* input, size_t inputLength, unsigned char** outputBuffer, size_t* outputLength);

// Packs input[0 .. inputLength) (1 to LZW_MAX_INPUT bytes) into a code stream
// that LzwDecode restores exactly. *outputBuffer receives a new buffer of
// LZW_MAX_ENCODED bytes from the C heap (malloc) holding the stream and
// *outputLength the stream's length plus 1. The caller owns the buffer and
// releases it with free(), on failures too.
// Both outputs are set on every result once the output buffer and the working
// state exist: an empty input gives LZW_ERR_NO_INPUT with an empty stream
// (*outputLength 1); LZW_ERR_ENCODED_TOO_LONG hands over the first
// LZW_MAX_ENCODED bytes of the stream; LZW_ERR_MEMORY while packing (an index
// list) hands over the stream so far. They are left untouched on
// LZW_ERR_INPUT_TOO_LONG, and on LZW_ERR_MEMORY for the output buffer (after
// showing LZW_MEMORY_TEXT / LZW_MEMORY_CAPTION through ShowNotice) or the
// working state.
int LzwEncode(const unsigned char* input, size_t inputLength, unsigned char** outputBuffer, size_t* outputLength);

// LzwEncode with the plain search of every string of the candidate's length,
// in the order they were added, in place of the hash lookup. It produces the
// same stream byte for byte, more slowly; tests, the fuzz target and the
// benchmark use it to show that.
int LzwEncodeByLengthIndex(const unsigned char* input, size_t inputLength, unsigned char** outputBuffer,
                           size_t* outputLength);
