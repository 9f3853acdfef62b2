// The quiz page: shows the quiz the builder put into the page and leaves
// every decision about it (texts, verdicts, score, codes, the answers file)
// to the player's own code in the WebAssembly module. Texts of the quiz are
// code page 1252 bytes there; they reach the page as text, never as markup.
(function () {
  "use strict";

  const TEXT_TITLE = 0, TEXT_AUTHOR = 1, TEXT_EXPLANATION = 2, TEXT_LINK = 3, TEXT_VERSION = 4;
  const MAX_ANSWER_BYTES = 259;
  const MESSAGE_REFUSED = "Ce fichier n'est pas un fichier de réponses de ce quiz : il n'a pas été lu, " +
    "vos réponses restent comme elles étaient.";
  const MESSAGE_UNREADABLE = "Ce fichier ne peut pas être lu : vos réponses restent comme elles étaient.";
  const MESSAGE_DAMAGED_QUIZ = "Ce quiz est abîmé : il ne peut pas être joué.";

  const quizData = JSON.parse(document.getElementById("quiz-data").textContent);
  const byId = (id) => document.getElementById(id);
  const picture = byId("picture"), answerBox = byId("answer-box"), verdict = byId("verdict");
  const verdictWord = byId("verdict-word"), list = byId("picture-list"), message = byId("message");
  const storageKey = "quiz-answers:" + quizData.identity;
  let module = null, questionCount = 0, currentQuestion = 0;

  // The first picture goes on screen before the module is ready.
  ShowPicture(0);

  // Code page 1252: bytes 0x80-0x9F that are letters and signs, by byte.
  const HIGH_CHARACTERS = "\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d" +
    "\u017d\u008f\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178";
  const decoder = new TextDecoder("windows-1252");

  // A text as code page 1252 bytes; a character the code page lacks becomes
  // "?", as an ANSI edit control of Windows makes it.
  function EncodeCp1252(text) {
    const bytes = [];
    for (const character of text) {
      const code = character.codePointAt(0);
      const high = HIGH_CHARACTERS.indexOf(character);
      if (code < 0x80 || (code >= 0xa0 && code <= 0xff)) bytes.push(code);
      else if (high >= 0) bytes.push(0x80 + high);
      else bytes.push(0x3f);
    }
    return bytes;
  }

  function DecodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function ReadText(pointer) {
    const heap = module.HEAPU8;
    let end = pointer;
    while (heap[end] !== 0) ++end;
    return decoder.decode(heap.subarray(pointer, end));
  }

  function WriteSlot(index, text) {
    const bytes = EncodeCp1252(text).slice(0, MAX_ANSWER_BYTES);
    const slot = module._QuizTypedSlot(index);
    module.HEAPU8.set(bytes, slot);
    module.HEAPU8[slot + bytes.length] = 0;
  }

  function ShowPicture(index) {
    const source = quizData.pictures[index];
    if (source) picture.src = source;
    else picture.removeAttribute("src");
    picture.alt = "Image n°" + (index + 1);
  }

  // The verdict label's colours follow the word it shows, as in the player.
  function ShowVerdict(word) {
    verdictWord.textContent = word;
    const kind = word === "Anagramme" ? "anagram" : word === "BRAVO" ? "right" : word === "FAUX" ? "wrong"
      : word === "?" ? "" : "near";
    verdict.className = "system" + (kind ? " " + kind : "");
  }

  function RefreshScore() {
    byId("score").textContent = " " + module._QuizFoundCount() + " / " + questionCount;
    byId("code-field").value = ReadText(module._QuizRewardCode());
  }

  // Rates what the answer box holds for the question on screen, as Enter
  // does in the player; the box's text is the question's answer from then on.
  function RateAnswer() {
    StoreCurrentAnswer();
    ShowVerdict(ReadText(module._QuizRate(currentQuestion)));
    RefreshScore();
  }

  function StoreCurrentAnswer() {
    WriteSlot(currentQuestion, answerBox.value);
    KeepAnswers();
  }

  function AnswersFileBytes() {
    const length = module._QuizWriteAnswers();
    const start = module._QuizAnswersFileBytes();
    return module.HEAPU8.slice(start, start + length);
  }

  // The answers stay in the browser as the bytes of the answers file.
  function KeepAnswers() {
    const bytes = AnswersFileBytes();
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    try {
      localStorage.setItem(storageKey, text);
    } catch (e) {
      // Storage refused (private browsing, full): the answers live as long as the page.
    }
  }

  // Reads bytes as an answers file through the player's own reader; false
  // when it refuses them, the answers then being untouched.
  function ReadAnswers(bytes) {
    if (bytes.length > module._QuizInputBufferSize()) return false;
    module.HEAPU8.set(bytes, module._QuizInputBuffer());
    return module._QuizReadAnswers(bytes.length) === 0;
  }

  function RestoreAnswers() {
    let text = null;
    try {
      text = localStorage.getItem(storageKey);
    } catch (e) {
      text = null;
    }
    if (text === null) return;
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    ReadAnswers(bytes);
  }

  function SlotText(index) {
    return ReadText(module._QuizTypedSlot(index));
  }

  function RateEveryAnswer() {
    for (let i = 0; i < questionCount; ++i) module._QuizRate(i);
  }

  function ShowQuestion(index) {
    currentQuestion = index;
    ShowPicture(index);
    list.selectedIndex = index;
    answerBox.value = SlotText(index);
    RateAnswer();
  }

  function MoveTo(index) {
    StoreCurrentAnswer();
    ShowQuestion((index + questionCount) % questionCount);
  }

  function SaveAnswersFile() {
    StoreCurrentAnswer();
    const blob = new Blob([AnswersFileBytes()], { type: "application/octet-stream" });
    const anchor = document.createElement("a");
    anchor.href = URL.createObjectURL(blob);
    anchor.download = quizData.answersName;
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(anchor.href), 0);
    message.textContent = "Réponses enregistrées dans le fichier " + quizData.answersName + ".";
  }

  function ResumeFromFile(file) {
    const reader = new FileReader();
    reader.onerror = () => { message.textContent = MESSAGE_UNREADABLE; };
    reader.onload = () => {
      if (!ReadAnswers(new Uint8Array(reader.result))) {
        message.textContent = MESSAGE_REFUSED;
        return;
      }
      RateEveryAnswer();
      KeepAnswers();
      ShowQuestion(currentQuestion);
      message.textContent = "Réponses reprises du fichier " + file.name + " :" + byId("score").textContent + ".";
    };
    reader.readAsArrayBuffer(file);
  }

  function ShowHeader() {
    const title = ReadText(module._QuizText(TEXT_TITLE));
    byId("title").textContent = title;
    document.title = title;
    byId("author").textContent = ReadText(module._QuizText(TEXT_AUTHOR));
    byId("explanation").textContent = ReadText(module._QuizText(TEXT_EXPLANATION));
    byId("status-label").textContent = ReadText(module._QuizText(TEXT_VERSION));
    const link = byId("link");
    link.textContent = ReadText(module._QuizText(TEXT_LINK));
    const target = ReadText(module._QuizLinkTarget());
    if (/^https?:\/\//i.test(target)) link.href = target;
    const colour = module._QuizPanelColor();
    byId("question-panel").style.backgroundColor =
      "rgb(" + (colour & 0xff) + ", " + ((colour >> 8) & 0xff) + ", " + ((colour >> 16) & 0xff) + ")";
  }

  function FillList() {
    for (let i = 0; i < questionCount; ++i) {
      const option = document.createElement("option");
      option.textContent = "Image n°" + (i + 1);
      option.value = String(i);
      list.appendChild(option);
    }
  }

  function Wire() {
    answerBox.addEventListener("keyup", (event) => { if (event.key === "Enter") RateAnswer(); });
    answerBox.addEventListener("keydown", (event) => { if (event.key === "Enter") event.preventDefault(); });
    answerBox.addEventListener("change", StoreCurrentAnswer);
    answerBox.addEventListener("blur", RateAnswer);
    answerBox.addEventListener("focus", () => {
      answerBox.select();
      // On a phone the keyboard takes the lower half: keep the box in sight.
      if (window.innerWidth <= 680) answerBox.scrollIntoView({ block: "center" });
    });
    byId("next-button").addEventListener("click", () => MoveTo(currentQuestion + 1));
    byId("prev-button").addEventListener("click", () => MoveTo(currentQuestion - 1));
    list.addEventListener("change", () => MoveTo(list.selectedIndex));
    byId("save-button").addEventListener("click", SaveAnswersFile);
    const resumeFile = byId("resume-file");
    byId("resume-button").addEventListener("click", () => resumeFile.click());
    resumeFile.addEventListener("change", () => {
      if (resumeFile.files.length > 0) ResumeFromFile(resumeFile.files[0]);
      resumeFile.value = "";
    });
    window.addEventListener("pagehide", StoreCurrentAnswer);
  }

  function Start(created) {
    module = created;
    const payload = DecodeBase64(quizData.payload), codes = DecodeBase64(quizData.codes);
    const settings = DecodeBase64(quizData.settings);
    const buffer = module._QuizInputBuffer();
    module.HEAPU8.set(payload, buffer);
    module.HEAPU8.set(codes, buffer + payload.length);
    module.HEAPU8.set(settings, buffer + payload.length + codes.length);
    const opened = module._QuizOpen(buffer, payload.length, buffer + payload.length, codes.length,
      buffer + payload.length + codes.length, settings.length);
    if (opened !== 0) {
      message.textContent = MESSAGE_DAMAGED_QUIZ;
      return;
    }
    questionCount = module._QuizQuestionCount();
    ShowHeader();
    FillList();
    RestoreAnswers();
    RateEveryAnswer();
    ShowQuestion(0);
    Wire();
    document.body.dataset.ready = "1";
  }

  CreateQuizModule().then(Start);
})();
