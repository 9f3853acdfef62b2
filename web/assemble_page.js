// Makes the quiz page template: page.html with its style, the WebAssembly
// module's script and the page's script put inline, and a
// Content-Security-Policy that allows exactly those and nothing from any
// network. The quiz builder later puts a quiz's data where @QUIZ@ stands.
//   node assemble_page.js SOURCE_DIR MODULE.js OUT.html
"use strict";
const fs = require("fs");
const path = require("path");
const crypto = require("crypto");

const [sourceDir, modulePath, outPath] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(sourceDir, name), "utf8");
const style = read("page.css");
// The module's loader would fetch its own inline binary from a data: address
// when fetch exists, which the policy refuses; without fetch it decodes it.
const script = "(function (fetch) {\n" + fs.readFileSync(modulePath, "utf8") + "\n" + read("page.js") +
  "\n})(undefined);\n";

const hash = (text) => "'sha256-" + crypto.createHash("sha256").update(text, "utf8").digest("base64") + "'";
const policy = ["default-src 'none'", "script-src " + hash(script) + " 'wasm-unsafe-eval'",
  "style-src " + hash(style), "img-src data:", "base-uri 'none'", "form-action 'none'"].join("; ");

for (const [name, text] of [["style", style], ["script", script]]) {
  if (/<\/(script|style)/i.test(text) || text.includes("@QUIZ@")) {
    throw new Error("the " + name + " would end its element early or hold the quiz's place");
  }
}
let page = read("page.html");
const put = (marker, text) => {
  const parts = page.split(marker);
  if (parts.length !== 2) throw new Error(marker + " must stand once in page.html");
  page = parts[0] + text + parts[1];
};
put("@CSP@", policy);
put("@STYLE@", style);
put("@SCRIPT@", script);
if (page.split("@QUIZ@").length !== 2) throw new Error("@QUIZ@ must stand once in page.html");
fs.writeFileSync(outPath, page);
