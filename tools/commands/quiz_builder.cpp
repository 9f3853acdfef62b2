// quiz-builder: makes a playable quiz executable from a quiz folder, turns one
// back into a folder, and checks one. A Windows console program that carries
// the player in its own resources, so an author needs this one file.
//   quiz-builder build DOSSIER QUIZ.exe
//   quiz-builder unpack QUIZ.exe DOSSIER
//   quiz-builder page DOSSIER|QUIZ.exe PAGE.html
//   quiz-builder check QUIZ.exe
//   quiz-builder --version
// Exit codes: 0 done, 1 errors found (nothing written), 2 wrong command line.
//
// This file reads the command line; the commands are in build_command.cpp,
// unpack_command.cpp, page_command.cpp and check.cpp, each a function that returns its result
// as data (commands.h), printed by console.cpp.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <string>
#include <vector>

#include "common/quiz_format.h"
#include "tools/commands/commands.h"
#include "tools/commands/console.h"

namespace {

std::string HelpText() {
  return "quiz-builder : fabrique un quiz à images jouable, un seul fichier .exe.\n"
         "\n"
         "Utilisation :\n"
         "  quiz-builder build [--originaux] DOSSIER QUIZ.exe\n"
         "      fabrique QUIZ.exe avec le quiz du DOSSIER (quiz.txt et les images) ;\n"
         "      une image plus grande que " +
         std::to_string(kAuthoredPictureWidth) + " × " + std::to_string(kAuthoredPictureHeight) +
         " y est réduite à cette taille (JPEG),\n"
         "      sauf avec --originaux, qui garde les images telles quelles\n"
         "  quiz-builder unpack QUIZ.exe DOSSIER\n"
         "      refait un dossier de quiz (quiz.txt et les images) à partir de QUIZ.exe ;\n"
         "      le DOSSIER ne doit pas exister\n"
         "  quiz-builder page DOSSIER|QUIZ.exe PAGE.html\n"
         "      fabrique PAGE.html, une page web qui joue le quiz dans un navigateur,\n"
         "      sans réseau, avec le DOSSIER (comme build) ou avec QUIZ.exe\n"
         "  quiz-builder check QUIZ.exe\n"
         "      liste les ressources de QUIZ.exe et vérifie chacune\n"
         "  quiz-builder aide\n"
         "      affiche ce texte\n"
         "  quiz-builder --version\n"
         "      affiche la version\n"
         "\n"
         "Le dossier tient quiz.txt, le texte qui décrit le quiz, enregistré dans\n"
         "n'importe quel codage du Bloc-notes (UTF-8, ANSI ou Unicode), et les images\n"
         "(JPEG ou PNG, de préférence " +
         std::to_string(kAuthoredPictureWidth) + " × " + std::to_string(kAuthoredPictureHeight) +
         "). Le lecteur est dans quiz-builder.exe :\n"
         "rien d'autre n'est nécessaire.\n";
}

// A line on standard error for each picture shrunk, as the build goes: a
// folder of phone photos takes a while. Standard output keeps what it says.
BuildProgress ProgressOnStandardError() {
  BuildProgress progress;
  progress.picture = [](int done, int total, const std::string& which) {
    Write(STD_ERROR_HANDLE,
          "Réduction des images : " + std::to_string(done) + " sur " + std::to_string(total) + ", " + which + "\n");
  };
  return progress;
}

bool Is(const std::string& word, const char* english, const char* french) {
  return word == english || word == french;
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* wideArgs = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8(wideArgs[i]));
  LocalFree(wideArgs);
  const std::string command = args.size() > 1 ? args[1] : "";
  if (args.size() == 4 && Is(command, "build", "fabriquer")) {
    return PrintCommandResult(BuildQuiz(args[2], args[3], false, ProgressOnStandardError()));
  }
  if (args.size() == 5 && Is(command, "build", "fabriquer") && args[2] == "--originaux") {
    return PrintCommandResult(BuildQuiz(args[3], args[4], true, ProgressOnStandardError()));
  }
  if (args.size() == 4 && Is(command, "unpack", "defaire")) return PrintCommandResult(UnpackQuiz(args[2], args[3]));
  if (args.size() == 3 && Is(command, "check", "verifier")) return PrintCommandResult(CheckQuiz(args[2]));
  if (args.size() == 2 && command == "--version") {
    Write(STD_OUTPUT_HANDLE, "quiz-builder " QUIZ_VERSION "\n");
    return kExitDone;
  }
  if (args.size() == 4 && Is(command, "page", "page")) return PrintCommandResult(WriteQuizPage(args[2], args[3]));
  const bool askedForHelp = args.size() == 2 && (command == "aide" || command == "help" || command == "--help" ||
                                                 command == "-h" || command == "/?");
  Write(askedForHelp ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, HelpText());
  return askedForHelp ? kExitDone : kExitUsage;
}
