import type { Construct, Effects, Extension, State, TokenizeContext, Code } from "micromark-util-types";
import type { CompileContext, Extension as FromMarkdownExtension, Token } from "mdast-util-from-markdown";
import type { Heading, Parent, Root, Text } from "mdast";
import type { Processor } from "unified";
import { visit, SKIP } from "unist-util-visit";
import type {} from "remark-parse";
import type {} from "mdast-util-to-hast";

// "{#id}" markers: the first one directly in a heading names the heading; elsewhere they vanish.

interface HeadingIdNode {
  type: "headingId";
  value: string;
}

declare module "mdast" {
  interface PhrasingContentMap {
    headingId: HeadingIdNode;
  }
  interface RootContentMap {
    headingId: HeadingIdNode;
  }
}

const LEFT_BRACE = 123;
const RIGHT_BRACE = 125;
const HASH = 35;
const BACKSLASH = 92;

type AnyTokenType = Parameters<Effects["enter"]>[0];
const T_ID = "headingId" as AnyTokenType;
const T_MARKER = "headingIdMarker" as AnyTokenType;
const T_VALUE = "headingIdValue" as AnyTokenType;

function tokenizeHeadingId(this: TokenizeContext, effects: Effects, ok: State, nok: State): State {
  const inside: State = (code: Code) => {
    if (code === RIGHT_BRACE) {
      effects.exit(T_VALUE);
      return close(code);
    }
    // A line ending, the end, a backslash or another brace before "}" leaves the text literal.
    if (code === null || code < -2 || code === BACKSLASH || code === LEFT_BRACE) return nok(code);
    effects.consume(code);
    return inside;
  };
  const close: State = (code: Code) => {
    effects.enter(T_MARKER);
    effects.consume(code);
    effects.exit(T_MARKER);
    effects.exit(T_ID);
    return ok;
  };
  const valueStart: State = (code: Code) => {
    if (code === RIGHT_BRACE) return close(code);
    if (code === null || code < -2 || code === BACKSLASH || code === LEFT_BRACE) return nok(code);
    effects.enter(T_VALUE);
    return inside(code);
  };
  const hash: State = (code: Code) => {
    if (code !== HASH) return nok(code);
    effects.consume(code);
    effects.exit(T_MARKER);
    return valueStart;
  };
  return (code: Code) => {
    effects.enter(T_ID);
    effects.enter(T_MARKER);
    effects.consume(code);
    return hash;
  };
}

const headingIdConstruct: Construct = { name: "headingId", tokenize: tokenizeHeadingId };

export const headingIdSyntax: Extension = { text: { [LEFT_BRACE]: headingIdConstruct } };

export const headingIdFromMarkdown: FromMarkdownExtension = {
  enter: {
    headingId(this: CompileContext, token: Token) {
      this.enter({ type: "headingId", value: "" } as unknown as Text, token);
    },
  },
  exit: {
    headingIdValue(this: CompileContext, token: Token) {
      const node = this.stack[this.stack.length - 1] as unknown as HeadingIdNode;
      node.value = this.sliceSerialize(token);
    },
    headingId(this: CompileContext, token: Token) {
      this.exit(token);
    },
  },
};

function applyHeadingIds(tree: Root): void {
  visit(tree, "heading", (heading: Heading) => {
    let idSet = false;
    const children: Heading["children"] = [];
    for (const child of heading.children) {
      if (child.type !== "headingId") {
        children.push(child);
        continue;
      }
      if (child.value === "") continue;
      if (idSet) {
        children.push({ type: "text", value: child.value });
        continue;
      }
      idSet = true;
      const previous = children[children.length - 1];
      if (previous && previous.type === "text") previous.value = previous.value.replace(/\s+$/, "");
      heading.data = { ...heading.data, hProperties: { ...heading.data?.hProperties, id: child.value } };
    }
    heading.children = children;
  });
  // Markers anywhere else simply disappear.
  visit(tree, (node, index, parent: Parent | undefined) => {
    if (node.type === "headingId" && parent && index !== undefined) {
      parent.children.splice(index, 1);
      return [SKIP, index];
    }
    return undefined;
  });
}

export function remarkHeadingId(this: Processor) {
  const data = this.data();
  (data.micromarkExtensions ??= []).push(headingIdSyntax);
  (data.fromMarkdownExtensions ??= []).push(headingIdFromMarkdown);
  return applyHeadingIds;
}
