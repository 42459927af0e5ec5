import type { FrontMatter } from "./frontMatter";

export function FrontMatterPanel({ data }: { data: FrontMatter }) {
  return (
    <div className="mdc-frontmatter">
      {[...data.entries()].map(([key, value]) => (
        <div className="mdc-frontmatter-row" key={key}>
          <span className="mdc-frontmatter-key">{key}</span>
          <span className="mdc-frontmatter-sep">:</span>
          <span className="mdc-frontmatter-value">
            {Array.isArray(value) ? (
              value.map((item, index) => (
                <span className="mdc-frontmatter-tag" key={index}>
                  {item}
                </span>
              ))
            ) : typeof value === "boolean" ? (
              <span className={`mdc-frontmatter-bool mdc-frontmatter-bool--${value}`}>{String(value)}</span>
            ) : (
              String(value)
            )}
          </span>
        </div>
      ))}
    </div>
  );
}
