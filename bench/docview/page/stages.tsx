// Where the Markdown viewer's time goes: each step of its pipeline timed on its own, in order,
// then the React elements, their commit and the layout of the result, then the markup of each
// block set in slices as the viewer does and its layout; first for a document's
// leading blocks in a fresh page (as the viewer paints them first), then for the whole of it.
import { Fragment, jsx, jsxs } from "react/jsx-runtime";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { unified } from "unified";
import type { Pluggable, PluggableList } from "unified";
import type { Root as HastRoot } from "hast";
import type { Root as MdastRoot } from "mdast";
import remarkParse from "remark-parse";
import remarkRehype from "remark-rehype";
import { toJsxRuntime } from "hast-util-to-jsx-runtime";
import "../../../ui/styles.css";
import "../../../ui/viewers/markdown/markdown.css";
import "katex/dist/katex.min.css";
import { leadingBlocks } from "../../../ui/viewers/markdown/leadingBlocks";
import { markdownSource, REHYPE_PLUGINS, REMARK_PLUGINS, REMARK_REHYPE_OPTIONS } from "../../../ui/viewers/markdown/pipeline";
import { blocksHtml } from "../../../ui/viewers/markdown/blockHtml";
import { SliceHost } from "../../../ui/viewers/markdown/sliceDom";
import { cutSlices } from "../../../ui/viewers/markdown/useRenderedSlices";
import { fetchFixture } from "./measure";
import remarkGfm from "remark-gfm";
import remarkGemoji from "remark-gemoji";
import remarkMath from "remark-math";
import { remarkDefinitionList } from "remark-definition-list";
import { rehypeGithubAlerts } from "rehype-github-alerts";
import rehypeRaw from "rehype-raw";
import rehypeSanitize from "rehype-sanitize";
import rehypeHighlight from "rehype-highlight";
import { remarkHeadingId } from "../../../ui/viewers/markdown/remarkHeadingId";
import { remarkAbbreviations } from "../../../ui/viewers/markdown/remarkAbbreviations";
import { rehypeKatexMemo } from "../../../ui/viewers/markdown/rehypeKatexMemo";
import { rehypeSafeAddresses } from "../../../ui/viewers/markdown/sanitizeSchema";
import { rehypeKeepCodeLeadingNewline } from "../../../ui/viewers/markdown/rawHtml";
import { rehypeFlagRawIds, rehypeNotePipelineIds } from "../../../ui/viewers/markdown/rawIds";
import { rehypeSlugs } from "../../../ui/viewers/markdown/rehypeSlugs";

declare global {
  interface Window {
    runStages: () => Promise<[string, number][]>;
  }
}

// The built page's function names are minified: the steps are named here.
const NAMES = new Map<unknown, string>([
  [remarkHeadingId, "heading ids"],
  [remarkGfm, "gfm"],
  [remarkGemoji, "gemoji"],
  [remarkMath, "math"],
  [remarkAbbreviations, "abbreviations"],
  [remarkDefinitionList, "definition lists"],
  [rehypeGithubAlerts, "alerts"],
  [rehypeNotePipelineIds, "note own ids"],
  [rehypeKeepCodeLeadingNewline, "keep code's leading line feed"],
  [rehypeRaw, "raw HTML"],
  [rehypeFlagRawIds, "flag raw ids"],
  [rehypeSanitize, "sanitize"],
  [rehypeSafeAddresses, "safe addresses"],
  [rehypeKatexMemo, "KaTeX (remembered)"],
  [rehypeSlugs, "slugs"],
  [rehypeHighlight, "highlight"],
]);

function pluginName(plugin: Pluggable): string {
  const attacher = Array.isArray(plugin) ? plugin[0] : plugin;
  return NAMES.get(attacher) ?? (typeof attacher === "function" ? attacher.name : "preset");
}

function timeSteps(text: string, label: string, times: [string, number][]) {
  const step = <T,>(name: string, work: () => T): T => {
    const start = performance.now();
    const result = work();
    times.push([`${label}${name}`, performance.now() - start]);
    return result;
  };
  const source = step("front matter and block markup", () => markdownSource(text));
  const parser = unified().use(remarkParse).use(REMARK_PLUGINS);
  const mdast = step("parse", () => parser.parse(source));
  const transformed = step("remark plugins", () => parser.runSync(mdast, source)) as MdastRoot;
  let tree = step("to HTML tree", () => unified().use(remarkRehype, REMARK_REHYPE_OPTIONS).runSync(transformed, source)) as HastRoot;
  for (const plugin of REHYPE_PLUGINS) {
    const processor = unified().use([plugin]);
    tree = step(pluginName(plugin), () => processor.runSync(tree, source)) as HastRoot;
  }
  const elements = step("React elements", () => toJsxRuntime(tree, { Fragment, jsx, jsxs, passNode: true }));
  const host = document.createElement("div");
  document.getElementById("root")!.replaceChildren(host);
  step("React commit", () => flushSync(() => createRoot(host).render(<div className="themed-content markdown-preview">{elements}</div>)));
  step("layout", () => host.getBoundingClientRect());
  // What the viewer does instead: markup per block (in its worker), set slice by slice.
  const blocks = step("markup of each block", () => blocksHtml(tree.children));
  const markup = document.createElement("div");
  markup.className = "themed-content markdown-preview";
  document.getElementById("root")!.replaceChildren(markup);
  step("markup set in slices", () => new SliceHost(markup, () => {}).show(cutSlices(blocks, "s", 0), true));
  step("layout of the slices", () => markup.getBoundingClientRect());
}

// What each remark extension adds to the parse: the whole text parsed with all of them, with
// each one left out in turn, and with none.
function timeParse(text: string, times: [string, number][]) {
  const source = markdownSource(text);
  const parse = (name: string, plugins: PluggableList) => {
    const parser = unified().use(remarkParse).use(plugins);
    const start = performance.now();
    parser.parse(source);
    times.push([`parse ${name}`, performance.now() - start]);
  };
  parse("with every extension", REMARK_PLUGINS);
  for (const plugin of REMARK_PLUGINS) parse(`without ${pluginName(plugin)}`, REMARK_PLUGINS.filter((other) => other !== plugin));
  parse("without any extension", []);
}

window.runStages = async () => {
  const text = await fetchFixture("markdown");
  const times: [string, number][] = [];
  timeSteps(leadingBlocks(text, 16 * 1024), "leading 16 KB: ", times);
  timeSteps(text, "whole: ", times);
  timeParse(text, times);
  return times;
};
