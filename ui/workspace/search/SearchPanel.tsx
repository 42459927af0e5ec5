import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { invoke } from "../../lib/ipc";
import type { SearchOptions, SearchResult } from "../../lib/types";
import { useProjectsStore } from "../../stores/projectsStore";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { openFile } from "../tabs/fileTabs";
import { DocumentOutlineIcon, MagnifierIcon } from "../tabs/tabIcons";
import { parseExtensions, relativePath, splitMatch } from "./searchText";

const FOCUS_DELAY_MS = 50;
const COLLAPSED_ROWS = 3;
const EXPANDED_AT_MOST = 5;

function rejectionText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export interface SearchResultItemProps {
  result: SearchResult;
  relativePath: string;
  onClick: () => void;
}

export function SearchResultItem({ result, relativePath: shownPath, onClick }: SearchResultItemProps) {
  const { t } = useTranslation();
  const count = result.matches.length;
  const [expanded, setExpanded] = useState(count <= EXPANDED_AT_MOST);
  const rows = expanded ? result.matches : result.matches.slice(0, COLLAPSED_ROWS);
  return (
    <div className="search-result overflow-hidden rounded-md border border-[var(--theme-border-primary)]">
      <button
        type="button"
        className="flex w-full items-center gap-2 px-3 py-2 text-left hover:bg-theme-hover"
        onClick={onClick}
      >
        <DocumentOutlineIcon className="h-4 w-4 shrink-0 text-theme-accent" />
        <span className="text-sm font-medium text-theme-primary">{result.fileName}</span>
        <span className="ml-2 truncate text-xs text-theme-muted">{shownPath}</span>
        {count > 0 ? <span className="ml-auto shrink-0 text-xs text-theme-muted">{t("search.match", { count })}</span> : null}
      </button>
      {count > 0 ? (
        <div className="border-t border-[var(--theme-border-primary)] bg-theme-secondary">
          {rows.map((match, i) => {
            const [before, inside, after] = splitMatch(match.lineContent, match.matchStart, match.matchEnd);
            return (
              <button
                key={`${match.lineNumber}-${match.matchStart}-${i}`}
                type="button"
                className="search-match flex w-full items-center gap-2 px-3 py-1.5 text-left text-xs hover:bg-theme-hover"
                onClick={onClick}
              >
                <span className="w-8 shrink-0 text-right font-mono text-theme-muted">{match.lineNumber}</span>
                <span className="truncate font-mono text-theme-primary">
                  {before}
                  <mark className="search-hit bg-transparent font-semibold text-theme-accent">{inside}</mark>
                  {after}
                </span>
              </button>
            );
          })}
          {!expanded && count > COLLAPSED_ROWS ? (
            <button
              type="button"
              className="search-show-more w-full px-3 py-1 text-center text-xs text-theme-accent hover:bg-theme-hover hover:underline"
              onClick={(event) => {
                event.stopPropagation();
                setExpanded(true);
              }}
            >
              {t("search.showMoreMatches", { count: count - COLLAPSED_ROWS })}
            </button>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}

interface FilterFieldProps {
  className: string;
  placeholder: string;
  value: string;
  onChange: (value: string) => void;
}

function FilterField({ className, placeholder, value, onChange }: FilterFieldProps) {
  return (
    <input
      type="text"
      className={`${className} w-40 rounded border border-[var(--theme-border-primary)] bg-theme-primary px-2 py-1 text-theme-primary`}
      placeholder={placeholder}
      value={value}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}

interface OptionBoxProps {
  className: string;
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

function OptionBox({ className, label, checked, onChange }: OptionBoxProps) {
  return (
    <label className="flex items-center gap-1">
      <input type="checkbox" className={className} checked={checked} onChange={(event) => onChange(event.target.checked)} />
      {label}
    </label>
  );
}

/** The content of the search tab. Its state lives and dies with the tab being shown. */
export function SearchPanel() {
  const { t } = useTranslation();
  const selectedFolder = useWorkspaceStore((s) => s.selectedFolder);
  const pendingSearchQuery = useWorkspaceStore((s) => s.pendingSearchQuery);
  const [query, setQuery] = useState("");
  const [results, setResults] = useState<SearchResult[]>([]);
  const [searching, setSearching] = useState(false);
  const [searched, setSearched] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [caseSensitive, setCaseSensitive] = useState(false);
  const [regex, setRegex] = useState(false);
  const [extensionsText, setExtensionsText] = useState("");
  const [folderText, setFolderText] = useState("");
  const inputRef = useRef<HTMLInputElement>(null);
  const pendingTaken = useRef(false);

  const focusTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    inputRef.current?.focus();
    return () => {
      if (focusTimer.current !== null) clearTimeout(focusTimer.current);
    };
  }, []);

  useEffect(() => {
    if (!pendingSearchQuery) {
      pendingTaken.current = false;
      return;
    }
    if (pendingTaken.current) return;
    pendingTaken.current = true;
    setQuery(pendingSearchQuery);
    useWorkspaceStore.getState().clearPendingSearchQuery();
    // Clearing the pending query re-runs this effect, so the timer is only dropped on unmount.
    if (focusTimer.current !== null) clearTimeout(focusTimer.current);
    focusTimer.current = setTimeout(() => inputRef.current?.focus(), FOCUS_DELAY_MS);
  }, [pendingSearchQuery]);

  const runSearch = async () => {
    const trimmed = query.trim();
    if (!selectedFolder || trimmed === "") return;
    setSearching(true);
    setSearched(true);
    setError(null);
    const typed = parseExtensions(extensionsText);
    const projectFilter = useProjectsStore.getState().getProjectByPath(selectedFolder)?.fileTypeFilter;
    const options: SearchOptions = {
      caseSensitive,
      regex,
      extensionFilter: typed ?? [...(projectFilter?.enabledExtensions ?? [])],
      folderFilter: folderText,
    };
    try {
      const answer = await invoke<SearchResult[]>("search_files", { path: selectedFolder, query: trimmed, options });
      setResults(Array.isArray(answer) ? answer : []);
    } catch (failure) {
      setError(rejectionText(failure));
      setResults([]);
    } finally {
      setSearching(false);
    }
  };

  const canSearch = !searching && query.trim() !== "";

  let body;
  if (!searched) {
    body = (
      <div className="search-state mt-12 flex flex-col items-center gap-3 text-theme-muted">
        <MagnifierIcon className="h-12 w-12 opacity-40" />
        <p className="text-sm">{t("search.hint")}</p>
      </div>
    );
  } else if (searching) {
    body = (
      <div className="search-state mt-12 flex justify-center">
        <div
          role="status"
          className="h-6 w-6 animate-spin rounded-full border-2 border-[var(--theme-accent-primary)] border-t-transparent"
        />
      </div>
    );
  } else if (error !== null) {
    body = (
      <p className="search-error mt-12 text-center text-sm" style={{ color: "var(--theme-error)" }}>
        {error}
      </p>
    );
  } else if (results.length === 0) {
    body = <p className="search-state mt-12 text-center text-sm text-theme-muted">{t("search.noResults", { query })}</p>;
  } else {
    body = (
      <>
        <p className="search-count mb-3 text-xs text-theme-muted">{t("search.filesFound", { count: results.length })}</p>
        <div className="flex flex-col gap-2">
          {results.map((result) => (
            <SearchResultItem
              key={result.filePath}
              result={result}
              relativePath={relativePath(result.filePath, selectedFolder)}
              onClick={() => void openFile(result.filePath)}
            />
          ))}
        </div>
      </>
    );
  }

  return (
    <div className="search-panel flex h-full min-h-0 flex-col bg-theme-primary">
      <div className="flex flex-col gap-3 border-b border-[var(--theme-border-primary)] p-4">
        <div className="flex gap-2">
          <input
            ref={inputRef}
            type="text"
            className="search-query min-w-0 flex-1 rounded-md border border-[var(--theme-border-primary)] bg-theme-primary px-3 py-1.5 text-sm text-theme-primary outline-none focus:ring-2 focus:ring-[var(--theme-accent-primary)]"
            placeholder={t("search.placeholder")}
            value={query}
            onChange={(event) => setQuery(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                void runSearch();
              }
            }}
          />
          <button
            type="button"
            className={`search-button rounded-md px-4 py-1.5 text-sm ${
              canSearch
                ? "bg-[var(--theme-accent-primary)] text-[var(--theme-text-inverse)] hover:bg-[var(--theme-accent-primary-hover)]"
                : "bg-theme-tertiary text-theme-muted"
            }`}
            disabled={!canSearch}
            onClick={() => void runSearch()}
          >
            {searching ? t("search.searching") : t("search.searchButton")}
          </button>
        </div>
        <div className="flex flex-wrap items-center gap-3 text-xs text-theme-secondary">
          <OptionBox className="search-case" label={t("search.caseSensitive")} checked={caseSensitive} onChange={setCaseSensitive} />
          <OptionBox className="search-regex" label={t("search.regex")} checked={regex} onChange={setRegex} />
          <FilterField
            className="search-extensions"
            placeholder={t("search.extensionsPlaceholder")}
            value={extensionsText}
            onChange={setExtensionsText}
          />
          <FilterField
            className="search-folder"
            placeholder={t("search.folderFilterPlaceholder")}
            value={folderText}
            onChange={setFolderText}
          />
        </div>
      </div>
      <div className="min-h-0 flex-1 overflow-auto p-4">{body}</div>
    </div>
  );
}
