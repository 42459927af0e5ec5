import { expect } from "vitest";
import "../../i18n";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import type { RoundTripEdit } from "../../lib/testing/roundTrip";
import { IniViewer } from "./IniViewer";
import { parseIni } from "./ini";
import { keyValueField as fieldOf } from "../shared/fieldOf.testing";

const PHP_INI = [
  "\uFEFF[PHP]",
  ";;;;;;;;;;;;;;;;;;;",
  "; About php.ini   ;",
  ";;;;;;;;;;;;;;;;;;;",
  "engine = On",
  "short_open_tag = Off",
  "error_reporting = E_ALL & ~E_DEPRECATED & ~E_STRICT",
  "memory_limit = 128M ; raised for composer",
  ";extension=curl",
  "# extension=gd",
  "",
  "[Date]",
  'date.timezone = "Europe/Berlin"',
  "",
].join("\r\n");

const GIT_CONFIG = [
  "[core]",
  "\trepositoryformatversion = 0",
  "\tfilemode = true",
  "\tbare = false",
  '[remote "origin"]',
  "\turl = git@example.org:team/app.git",
  "\tfetch = +refs/heads/*:refs/remotes/origin/*",
  "# the default branch",
  '[branch "main"]',
  "\tremote = origin",
  "\tmerge = refs/heads/main",
].join("\n");

const ENV = [
  "# Service credentials",
  'export API_TOKEN="xyz"',
  'GREETING="hello world"',
  "SINGLE='stays $HOME'",
  "EMPTY=",
  'EMPTY_QUOTED=""',
  "DATABASE_URL=postgres://app:secret@localhost:5432/app # not a comment to the reader",
  "",
  "  # indented comment",
  "PORT=8080",
  "",
].join("\n");

// A deployment's env file: CRLF, comments, a key in PEM form quoted over several lines, odd quoting.
const PEM_BODY = ["MIIEowIBAAKCAQEAu1SU1LfVLPHCozMxH2Mo4lgOEePzNm0tRgeLezV6ffAt0gun", "VTLw7onLRnrq0/IzW7yWR7QkrmBL7jTKEn5u+qKhbwKfBstIs+bMY2Zkp18gnTxK", "LxoS2tFczGkPLPgizskuemMghRniWaoLcyehkd3qqGElvW/VDL5AaWTg0nLVkjRo"];
const PEM = ["-----BEGIN RSA PRIVATE KEY-----", ...PEM_BODY, "-----END RSA PRIVATE KEY-----"];
const DEPLOY_ENV = [
  "# production",
  "APP_NAME=zunta-demo",
  `PRIVATE_KEY="${PEM[0]}`,
  ...PEM.slice(1, -1),
  `${PEM[PEM.length - 1]}"`,
  "NOTE='it''s fine'",
  "PORT=8080 # web",
  "",
].join("\r\n");

function entry(text: string, key: string) {
  return parseIni(text, { env: true })
    .flatMap((section) => section.entries.map((item) => ({ section: section.name, key: item.key, value: item.value })))
    .find((item) => item.key === key);
}

function edit(name: string, key: string, which: "key" | "value", typed: string, within: string, expected: { key: string; value: string; line?: string }): RoundTripEdit {
  return {
    name,
    apply: (root) => typeInto(fieldOf(root, key, which), typed, "enter"),
    within,
    check: (next) => {
      expect(entry(next, expected.key)).toMatchObject({ key: expected.key, value: expected.value });
      if (expected.line) expect(next.split(/\r?\n/)).toContain(expected.line);
    },
  };
}

describeRoundTrip({
  name: "INI and env",
  render: ({ content, fileName, onChange }) => <IniViewer content={content} fileName={fileName} previewOnly onChange={onChange} />,
  leaves: ["blur", "enter", "escape"],
  cases: [
    {
      name: "a php.ini with a byte-order mark, CRLF, comments and an inline comment",
      fileName: "php.ini",
      text: PHP_INI,
      edits: [
        edit("a value before an inline comment", "memory_limit", "value", "256M", "128M", {
          key: "memory_limit",
          value: "256M",
          line: "memory_limit = 256M ; raised for composer",
        }),
        edit("a quoted value", "date.timezone", "value", "UTC", "Europe/Berlin", { key: "date.timezone", value: "UTC", line: 'date.timezone = "UTC"' }),
        edit("a key", "short_open_tag", "key", "short_tags", "short_open_tag", { key: "short_tags", value: "Off" }),
        edit("a value that would lose its spaces", "engine", "value", " On ", "On\r", { key: "engine", value: " On ", line: 'engine = " On "' }),
      ],
    },
    {
      name: "a git config with tabs, quoted section names and no final line break",
      fileName: "config.ini",
      text: GIT_CONFIG,
      edits: [
        edit("a remote's address", "url", "value", "https://example.org/team/app.git", "git@example.org:team/app.git", {
          key: "url",
          value: "https://example.org/team/app.git",
          line: "\turl = https://example.org/team/app.git",
        }),
        edit("the last value of the file", "merge", "value", "refs/heads/trunk", "refs/heads/main", {
          key: "merge",
          value: "refs/heads/trunk",
        }),
      ],
    },
    {
      name: "an env file with export, both quotes, empty values and comments",
      fileName: ".env",
      text: ENV,
      edits: [
        edit("an exported double-quoted token", "API_TOKEN", "value", "abc123", "xyz", { key: "API_TOKEN", value: "abc123", line: 'export API_TOKEN="abc123"' }),
        edit("a double-quoted value with a space", "GREETING", "value", "hello there world", "hello world", {
          key: "GREETING",
          value: "hello there world",
          line: 'GREETING="hello there world"',
        }),
        edit("a quoted value that now holds its quote", "GREETING", "value", 'say "hi"', '"hello world"', {
          key: "GREETING",
          value: 'say "hi"',
          line: "GREETING='say \"hi\"'",
        }),
        edit("a single-quoted value", "SINGLE", "value", "still $HOME", "stays", { key: "SINGLE", value: "still $HOME", line: "SINGLE='still $HOME'" }),
        edit("an empty value given a space", "EMPTY", "value", "two words", "EMPTY=\n", { key: "EMPTY", value: "two words", line: 'EMPTY="two words"' }),
        edit("an empty quoted value", "EMPTY_QUOTED", "value", "filled", 'EMPTY_QUOTED=""', { key: "EMPTY_QUOTED", value: "filled", line: 'EMPTY_QUOTED="filled"' }),
        edit("an unquoted value given a space", "PORT", "value", "80 80", "8080", { key: "PORT", value: "80 80", line: 'PORT="80 80"' }),
        edit("a value with a shell comment written unquoted", "DATABASE_URL", "value", "postgres://app:secret@db:5432/app # not a comment to the reader", "localhost", {
          key: "DATABASE_URL",
          value: "postgres://app:secret@db:5432/app # not a comment to the reader",
          line: "DATABASE_URL=postgres://app:secret@db:5432/app # not a comment to the reader",
        }),
        edit("a key of an exported entry", "API_TOKEN", "key", "API_KEY", "API_TOKEN", { key: "API_KEY", value: "xyz", line: 'export API_KEY="xyz"' }),
      ],
    },
    {
      name: "an env file with a private key quoted over several lines, CRLF",
      fileName: ".env.production",
      text: DEPLOY_ENV,
      edits: [
        edit("one line of the key", "PRIVATE_KEY", "value", [...PEM.slice(0, 2), "bm90IHRoZSBzYW1lIGtleQ==", ...PEM.slice(3)].join("\n"), PEM_BODY[1], {
          key: "PRIVATE_KEY",
          value: [...PEM.slice(0, 2), "bm90IHRoZSBzYW1lIGtleQ==", ...PEM.slice(3)].join("\n"),
          line: "bm90IHRoZSBzYW1lIGtleQ==",
        }),
        edit("the value after the key", "PORT", "value", "9090", "8080 # web", { key: "PORT", value: "9090", line: "PORT=9090" }),
      ],
    },
  ],
});
