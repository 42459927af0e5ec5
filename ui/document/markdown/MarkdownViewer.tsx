import { Children, isValidElement, memo, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { ComponentPropsWithoutRef, MouseEvent, ReactElement, ReactNode } from "react";
import { Fragment, jsx, jsxs } from "react/jsx-runtime";
import { toJsxRuntime } from "hast-util-to-jsx-runtime";
import type { Components, ExtraProps } from "react-markdown";
import type { Element, RootContent } from "hast";
import { useShallow } from "zustand/react/shallow";
import "katex/dist/katex.min.css";
import "./markdown.css";
import { useSettingsStore } from "../../stores/settingsStore";
import { MermaidDiagram } from "../diagrams/MermaidDiagram";
import { followLink } from "../documentLinks";
import { FrontMatterPanel } from "./FrontMatterPanel";
import { useDocumentPictures } from "./documentImages";
import { parseFrontMatter } from "./frontMatter";
import { convertBlockMarkup } from "./blockMarkup";
import { useRenderedSlices } from "./useRenderedSlices";
import { forgetHeadings } from "./pipeline";

export interface MarkdownViewerProps {
  content: string;
  currentFilePath?: string;
}

function followMarkdownLink(event: MouseEvent<HTMLAnchorElement>, href: string, currentFilePath: string | undefined) {
  event.preventDefault();
  followLink(href, currentFilePath);
}

type WithNode<T extends keyof React.JSX.IntrinsicElements> = ComponentPropsWithoutRef<T> & ExtraProps;

function hastText(node: Element | undefined): string {
  if (!node) return "";
  let text = "";
  for (const child of node.children) {
    if (child.type === "text") text += child.value;
    else if (child.type === "element") text += hastText(child);
  }
  return text;
}

function mermaidSource(node: Element | undefined): string | null {
  if (!node || node.tagName !== "code") return null;
  const classes = node.properties.className as unknown;
  const list = Array.isArray(classes) ? classes.map(String) : typeof classes === "string" ? classes.split(/\s+/) : [];
  const language = list.map((name) => /^language-(\w+)/.exec(name)?.[1]).find((name) => name !== undefined);
  if (language !== "mermaid") return null;
  return hastText(node).replace(/\n$/, "");
}

function isInputElement(child: ReactNode): child is ReactElement<ExtraProps> {
  return isValidElement<ExtraProps>(child) && child.props.node?.tagName === "input";
}

function TaskListItem({ children, className, node: _node, ...rest }: WithNode<"li">) {
  const items = Children.toArray(children);
  const checkbox = items.find(isInputElement);
  const others = items.filter((child) => child !== checkbox && !(typeof child === "string" && child.trim() === ""));
  return (
    <li {...rest} className={`${className ?? ""} md-task-item`}>
      {checkbox ?? null}
      <span className="md-task-body">{others}</span>
    </li>
  );
}

export function makeComponents(currentFilePath: string | undefined): Components {
  return {
    a({ href, children, node: _node, ...rest }) {
      if (!href) return <a {...rest}>{children}</a>;
      return (
        <a {...rest} href={href} style={{ cursor: "pointer" }} onClick={(event) => followMarkdownLink(event, href, currentFilePath)}>
          {children}
        </a>
      );
    },
    li({ node, ...rest }) {
      if (String(rest.className ?? "").includes("task-list-item")) return <TaskListItem node={node} {...rest} />;
      return <li {...rest} />;
    },
    input({ node: _node, ...rest }) {
      if (rest.type === "checkbox") return <input {...rest} className="md-checkbox" />;
      return <input {...rest} />;
    },
    pre({ node, children, ...rest }) {
      // A diagram replaces its code block entirely rather than sitting inside a <pre>.
      const only = node?.children.filter((child) => !(child.type === "text" && child.value.trim() === ""));
      if (only && only.length === 1 && only[0].type === "element" && mermaidSource(only[0]) !== null) {
        return <>{children}</>;
      }
      return <pre {...rest}>{children}</pre>;
    },
    code({ node, children, ...rest }) {
      const source = mermaidSource(node);
      if (source !== null) return <MermaidDiagram code={source} />;
      return <code {...rest}>{children}</code>;
    },
  };
}

const JSX_OPTIONS = { Fragment, jsx, jsxs, ignoreInvalidStyle: true, passKeys: true, passNode: true } as const;

/** One slice of the document's top-level nodes, made into elements once. */
const Slice = memo(function Slice({ nodes, components }: { nodes: RootContent[]; components: Components }) {
  return toJsxRuntime({ type: "root", children: nodes }, { ...JSX_OPTIONS, components });
});

interface ProgressiveMarkdownProps {
  source: string;
  currentFilePath?: string;
  onBusy: (busy: boolean) => void;
}

/** The document's slices as they are committed; a render that failed reaches the error boundary. */
function ProgressiveMarkdown({ source, currentFilePath, onBusy }: ProgressiveMarkdownProps) {
  const components = useMemo(() => makeComponents(currentFilePath), [currentFilePath]);
  const { slices, busy, error, provisional } = useRenderedSlices(source);
  useLayoutEffect(() => onBusy(busy), [busy, onBusy]);
  if (error !== null) throw new Error(error);
  if (provisional !== null) return <pre className="md-provisional">{provisional}</pre>;
  return (
    <>
      {slices.map((slice) => (
        <Slice key={slice.key} nodes={slice.nodes} components={components} />
      ))}
    </>
  );
}

export function MarkdownViewer({ content, currentFilePath }: MarkdownViewerProps) {
  const { fontSize, lineHeight, fontFamilyDocument } = useSettingsStore(
    useShallow((state) => ({
      fontSize: state.fontSize,
      lineHeight: state.lineHeight,
      fontFamilyDocument: state.fontFamilyDocument,
    })),
  );
  const { frontmatter, source } = useMemo(() => {
    const parsed = /^---\r?\n/.test(content) ? parseFrontMatter(content) : { frontmatter: null, body: content };
    return { frontmatter: parsed.frontmatter, source: convertBlockMarkup(parsed.body) };
  }, [content]);
  // Busy until the whole text is on the page.
  const [busy, setBusy] = useState(false);
  useEffect(() => () => forgetHeadings(source), [source]);
  const root = useRef<HTMLDivElement>(null);
  useDocumentPictures(root, currentFilePath);
  return (
    <div
      ref={root}
      className="markdown-preview"
      style={{ fontSize: `${fontSize}px`, lineHeight, fontFamily: fontFamilyDocument }}
      aria-busy={busy ? true : undefined}
    >
      {frontmatter !== null && <FrontMatterPanel data={frontmatter} />}
      <ProgressiveMarkdown key={currentFilePath ?? ""} source={source} currentFilePath={currentFilePath} onBusy={setBusy} />
    </div>
  );
}

export default MarkdownViewer;
