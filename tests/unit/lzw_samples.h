/*
 * Builds repeatable test inputs from a small generator whose whole state is one 64-bit number. Two
 * functions each seed their own generator from the caller's seed and draw from it in a fixed
 * order, so no state is shared between calls. One fills a string with raw bytes, the other picks
 * words from a ranked table and joins them into sentences. The length only decides where the
 * output stops: with the same seed, a shorter result is the start of a longer one.
 */
#pragma once
// Deterministic inputs for the LZW codec's tests and benchmark: French prose in
// code page 1252 (compile the includer with the CP1252 helper) and random
// bytes. The same arguments give the same bytes on every machine.
#include <cstddef>
#include <cstdint>
#include <string>

namespace lzw_samples {

// A small xorshift generator: fixed, unlike the standard distributions.
struct Random {
  // Must not start at zero: shifts and XORs of zero give zero, so every draw would then be 0.
  uint64_t state;
  uint32_t Next() {
    // Changing a shift or the order of these three steps changes every sample. From state 1 they
    // give 0x2001, 0x2041 and 0x40822041, and the value returned is 0x4082.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
  }
  // The bound must not be 0. Unless it divides 2^32, the lowest results are very slightly
  // favoured: with 9, the values 0 to 3 each have one more raw draw than the rest.
  uint32_t Below(uint32_t bound) { return Next() % bound; }
};

inline std::string RandomBytes(size_t length, uint64_t seed) {
  // The product wraps modulo 2^64, which spreads neighbouring seeds far apart. The added 1 gives
  // seed 0 the usable state 1 instead of 0.
  Random random{seed * 0x9E3779B97F4A7C15ull + 1};
  std::string bytes(length, '\0');
  // One draw per byte, of which the low 8 bits are kept: seed 0 first draws 0x4082, so its first
  // byte is 0x82.
  for (char& byte : bytes) byte = static_cast<char>(random.Next() & 0xFF);
  return bytes;
}

// Common French words, roughly by frequency: word r is drawn with a weight
// of 1 / (r + 1), as in natural text.
inline const char* const kFrenchWords[] = {
    "de",        "la",          "le",           "et",         "les",        "des",         "en",          "un",
    "du",        "une",         "que",          "est",        "pour",       "qui",         "dans",        "a",
    "par",       "plus",        "pas",          "au",         "sur",        "ne",          "se",          "ce",
    "il",        "sont",        "son",          "avec",       "mais",       "comme",       "on",          "ou",
    "été",       "aux",         "elle",         "cette",      "ses",        "nous",        "leur",        "très",
    "tout",      "fait",        "deux",         "où",         "même",       "entre",       "aussi",       "être",
    "après",     "sans",        "dont",         "ils",        "sous",       "peut",        "premier",     "était",
    "bien",      "avoir",       "depuis",       "années",     "temps",      "ville",       "grande",      "France",
    "monde",     "partie",      "encore",       "toujours",   "pendant",    "avant",       "image",       "question",
    "réponse",   "jeu",         "trouver",      "chercher",   "regarder",   "photo",       "célèbre",     "château",
    "église",    "rivière",     "forêt",        "montagne",   "mer",        "île",         "pays",        "région",
    "siècle",    "histoire",    "roi",          "reine",      "peintre",    "tableau",     "musée",       "œuvre",
    "écrivain",  "livre",       "théâtre",      "musique",    "chanson",    "cinéma",      "film",        "acteur",
    "actrice",   "personnage",  "héros",        "école",      "élève",      "maître",      "leçon",       "été",
    "hiver",     "printemps",   "automne",      "soleil",     "lune",       "étoile",      "ciel",        "nuage",
    "pluie",     "neige",       "vent",         "arbre",      "fleur",      "jardin",      "maison",      "rue",
    "place",     "pont",        "tour",         "gare",       "train",      "voiture",     "vélo",        "bateau",
    "avion",     "voyage",      "vacances",     "plage",      "sable",      "café",        "pain",        "fromage",
    "vin",       "gâteau",      "chocolat",     "fraise",     "pomme",      "poire",       "cerise",      "légume",
    "marché",    "boulangerie", "déjà",         "voilà",      "là",         "ça",          "peut-être",   "aujourd'hui",
    "quelqu'un", "lorsque",     "parce",        "qu'il",      "qu'elle",    "c'est",       "n'est",       "l'on",
    "d'un",      "d'une",       "l'image",      "l'histoire", "l'été",      "j'ai",        "s'il",        "façon",
    "garçon",    "français",    "française",    "leçons",     "reçu",       "ancien",      "nouvelle",    "beau",
    "belle",     "petit",       "petite",       "grand",      "haut",       "noir",        "blanc",       "rouge",
    "bleu",      "vert",        "jaune",        "doré",       "âgé",        "célébré",     "créé",        "né",
    "mort",      "construit",   "peint",        "écrit",      "découvert",  "connu",       "appelé",      "situé",
    "près",      "loin",        "souvent",      "jamais",     "enfin",      "ensuite",     "alors",       "donc",
    "pourtant",  "cependant",   "ainsi",        "quand",      "chaque",     "plusieurs",   "quelques",    "autres",
    "tous",      "toutes",      "rien",         "chose",      "gens",       "homme",       "femme",       "enfant",
    "famille",   "ami",         "amie",         "nom",        "mot",        "lettre",      "nombre",      "score",
    "code",      "indice",      "anagramme",    "presque",    "bravo",      "quasiment",   "faux",        "vrai",
    "facile",    "difficile",   "énigme",       "solution",   "défi",       "joueur",      "équipe",      "cœur",
    "sœur",      "frère",       "père",         "mère",       "fête",       "Noël",        "Pâques",      "Paris",
    "Lyon",      "Marseille",   "Bordeaux",     "Nantes",     "Strasbourg", "Lille",       "Toulouse",    "Nice",
    "Bretagne",  "Provence",    "Alsace",       "Normandie",  "Loire",      "Seine",       "Rhône",       "Garonne",
    "Alpes",     "Pyrénées",    "Méditerranée", "Atlantique", "Moyen Âge",  "Renaissance", "révolution",  "république",
    "empereur",  "Napoléon",    "Molière",      "Hugo",       "Zola",       "Monet",       "Renoir",      "Cézanne",
    "Rodin",     "Eiffel",      "Versailles",   "Louvre",     "Orsay",      "Chambord",    "Carcassonne",
};
// Follows the table by itself, but adding, removing or moving a word changes the weights and so
// the generated text.
constexpr size_t kFrenchWordCount = sizeof kFrenchWords / sizeof kFrenchWords[0];

// French prose of exactly length bytes: sentences of 5 to 20 words with
// commas, paragraphs ended by CR LF.
inline std::string FrenchText(size_t length, uint64_t seed) {
  uint32_t cumulative[kFrenchWordCount];
  uint32_t total = 0;
  // Running sums of the weights: 1000000, 1500000, 1833333 and so on. Word r owns the picks from
  // the previous sum up to just below its own, and a word listed twice gets both shares. The total
  // stays far within 32 bits for a table of this size.
  for (size_t rank = 0; rank < kFrenchWordCount; ++rank) cumulative[rank] = total += 1000000u / (rank + 1);
  // The offset 7 differs from the 1 in RandomBytes, so the same seed starts the two functions from
  // different states.
  Random random{seed * 0x9E3779B97F4A7C15ull + 7};
  std::string text;
  bool sentenceStart = true;
  // Whole sentences are added until the length is reached or passed; length 0 gives an empty
  // string.
  while (text.size() < length) {
    size_t words = 5 + random.Below(16);
    for (size_t i = 0; i < words; ++i) {
      // A pick of 1200000 passes the first sum, 1000000, but not the second, 1500000, so it
      // selects rank 1, "la". The pick is below total, which is the last sum, so the scan stops
      // inside the table.
      uint32_t pick = random.Below(total);
      size_t rank = 0;
      while (cumulative[rank] <= pick) ++rank;
      std::string word = kFrenchWords[rank];
      // Only a to z are raised. An accented first letter is outside that range whether char is
      // signed or not, so a sentence may open with a small "é".
      if (sentenceStart && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
      sentenceStart = false;
      text += word;
      // About one gap in nine gets a comma. The last word draws nothing here, since the end mark
      // follows it directly.
      if (i + 1 < words) text += random.Below(9) == 0 ? ", " : " ";
    }
    uint32_t end = random.Below(12);
    // One draw decides among all three endings: 0 and 1 give the spaced marks, the other ten
    // values a full stop.
    text += end == 0 ? " ?" : end == 1 ? " !" : ".";
    text += random.Below(5) == 0 ? "\r\n" : " ";
    sentenceStart = true;
  }
  // Cuts the overshoot, possibly inside a word or between CR and LF.
  text.resize(length);
  return text;
}

}  // namespace lzw_samples
