// Plays a quiz page in the system's headless Chromium as a person would:
// real mouse clicks, real key events (accented letters included), the file
// chooser and the browser's own download. Reads a scenario as JSON on its
// standard input and writes what it saw as JSON on its standard output:
//   {"steps": [{"do": "open", "page": "/x/quiz.html", "width": 1024, "height": 768}, ...]}
// gives {"results": [...one per step...], "requests": [...], "console": [...], "dialogs": [...]}.
// Steps: open, reload, click (selector), type (text, into the focused field),
// answer (text: click the box, replace its text, release Enter), key (name),
// tab (count, back: with Shift), select (index), state, save (the answers file's bytes, base64), resume (file),
// screenshot (path), timing (first picture and a rating, in milliseconds).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const CHROMIUM = process.env.QUIZ_CHROMIUM || "/usr/bin/chromium";

async function TypeText(page, session, text) {
  for (const character of text) {
    // One key press per character, with the character as its text: the
    // browser's own key and input events, as a keyboard of any layout sends.
    await session.send("Input.dispatchKeyEvent", { type: "keyDown", key: character, text: character,
      unmodifiedText: character });
    await session.send("Input.dispatchKeyEvent", { type: "keyUp", key: character });
  }
}

async function State(page) {
  return page.evaluate(() => {
    const byId = (id) => document.getElementById(id);
    const link = byId("link");
    return {
      ready: document.body.dataset.ready === "1",
      title: byId("title").textContent, documentTitle: document.title, author: byId("author").textContent,
      explanation: byId("explanation").textContent, score: byId("score").textContent,
      code: byId("code-field").value, answer: byId("answer-box").value, verdict: byId("verdict").textContent,
      verdictClass: byId("verdict").className, selected: byId("picture-list").selectedIndex,
      entries: [...byId("picture-list").options].map((o) => o.textContent),
      picture: byId("picture").getAttribute("src") || "", message: byId("message").textContent,
      version: byId("status-label").textContent, linkText: link.textContent, linkHref: link.getAttribute("href"),
      linkTarget: link.target, linkRel: link.rel, images: document.images.length,
      focused: document.activeElement ? document.activeElement.id : "",
      answerBottom: byId("answer-box").getBoundingClientRect().bottom,
      pictureTop: byId("picture-box").getBoundingClientRect().top,
      answerTop: byId("answer-box").getBoundingClientRect().top,
      panelColour: getComputedStyle(byId("question-panel")).backgroundColor,
      verdictColour: getComputedStyle(byId("verdict")).backgroundColor,
      scrollWidth: document.documentElement.scrollWidth,
    };
  });
}

async function WaitReady(page) {
  await page.waitForSelector('body[data-ready="1"]', { timeout: 10000 });
}

async function Save(page, session, downloads) {
  for (const name of fs.readdirSync(downloads)) fs.unlinkSync(path.join(downloads, name));
  await page.click("#save-button");
  for (let i = 0; i < 100; ++i) {
    const names = fs.readdirSync(downloads).filter((n) => !n.endsWith(".crdownload"));
    if (names.length > 0) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      const bytes = fs.readFileSync(path.join(downloads, names[0]));
      return { name: names[0], bytes: bytes.toString("base64") };
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error("no answers file was downloaded");
}

// The first picture's time on screen after the page starts loading, and
// the time of one rating (Enter's release to the verdict shown), in ms.
async function Timing(page, file) {
  await page.evaluateOnNewDocument(() => {
    window.__pictureShown = null;
    document.addEventListener("DOMContentLoaded", () => {
      const picture = document.getElementById("picture");
      const mark = () => { window.__pictureShown = performance.now(); };
      if (picture.complete && picture.naturalWidth > 0) picture.decode().then(mark);
      else picture.addEventListener("load", () => picture.decode().then(mark), { once: true });
    });
  });
  await page.goto("file://" + file);
  await WaitReady(page);
  await page.waitForFunction(() => window.__pictureShown !== null, { timeout: 10000 });
  const picture = await page.evaluate(() => window.__pictureShown);
  const rating = await page.evaluate(() => {
    const box = document.getElementById("answer-box");
    const runs = 200;
    const start = performance.now();
    for (let i = 0; i < runs; ++i) {
      box.value = i % 2 ? "bonhomme de neig" : "bonhomme de neige";
      box.dispatchEvent(new KeyboardEvent("keyup", { key: "Enter" }));
    }
    return (performance.now() - start) / runs;
  });
  return { firstPictureMs: picture, ratingMs: rating };
}

async function Main() {
  const scenario = JSON.parse(fs.readFileSync(0, "utf8"));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quiz-page-profile-"));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "quiz-page-downloads-"));
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, userDataDir: profile,
    args: ["--no-sandbox", "--headless=new", "--disable-gpu", "--no-first-run", "--lang=fr-FR"] });
  const out = { results: [], requests: [], console: [], dialogs: [] };
  try {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    const browserSession = await browser.target().createCDPSession();
    await browserSession.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    page.on("request", (request) => out.requests.push(request.url().slice(0, 80)));
    page.on("console", (message) => out.console.push(message.type() + ": " + message.text()));
    page.on("pageerror", (error) => out.console.push("pageerror: " + error.message));
    page.on("dialog", async (dialog) => { out.dialogs.push(dialog.message()); await dialog.dismiss(); });
    for (const step of scenario.steps) {
      let result = null;
      switch (step.do) {
        case "open":
          await page.setViewport({ width: step.width || 1024, height: step.height || 768,
            isMobile: !!step.mobile, hasTouch: !!step.mobile });
          await page.goto("file://" + step.page);
          await WaitReady(page);
          break;
        case "reload":
          await page.reload();
          await WaitReady(page);
          break;
        case "click": await page.click(step.selector); break;
        case "select": await page.select("#picture-list", String(step.index)); break;
        case "type": await TypeText(page, session, step.text); break;
        case "answer":
          await page.click("#answer-box", { count: 3 });
          await page.keyboard.press("End");
          await page.keyboard.down("Shift");
          await page.keyboard.press("Home");
          await page.keyboard.up("Shift");
          await page.keyboard.press("Backspace");
          await TypeText(page, session, step.text);
          await page.keyboard.press("Enter");
          break;
        case "key": await page.keyboard.press(step.name); break;
        case "tab":
          if (step.back) await page.keyboard.down("Shift");
          for (let i = 0; i < (step.count || 1); ++i) await page.keyboard.press("Tab");
          if (step.back) await page.keyboard.up("Shift");
          break;
        case "state": result = await State(page); break;
        case "save": result = await Save(page, session, downloads); break;
        case "resume": {
          const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#resume-button")]);
          await chooser.accept([step.file]);
          await page.waitForFunction(() => document.getElementById("message").textContent !== "", { timeout: 5000 });
          result = await State(page);
          await page.evaluate(() => { document.getElementById("message").textContent = ""; });
          break;
        }
        case "screenshot": await page.screenshot({ path: step.path, fullPage: !!step.fullPage }); break;
        case "timing": result = await Timing(page, step.page); break;
        default: throw new Error("unknown step " + step.do);
      }
      out.results.push(result);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(downloads, { recursive: true, force: true });
  }
  process.stdout.write(JSON.stringify(out));
}

Main().catch((error) => { process.stderr.write(String(error && error.stack || error) + "\n"); process.exit(1); });
