import { expect } from "vitest";
import "../../i18n";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import type { RoundTripEdit } from "../../lib/testing/roundTrip";
import { keyValueField } from "../shared/fieldOf.testing";
import { PropertiesViewer } from "./PropertiesViewer";
import { parseProperties } from "./properties";

const APPLICATION = `# Application settings
! the old comment style
app.name = Zunta Demo
app.version:2.4.1
server.port = 8080
db.url = jdbc:postgresql://localhost:5432/app
db.password = hunter2
greeting = Gr\\u00fc\\u00df Gott
fruits = apple, banana, \\
         pear, kiwi
server.host=localhost

empty.value =
server.timeout   :   30
`;

const MESSAGES = "# Windows editor\r\nbutton.ok=OK\r\nbutton.cancel=Cancel\r\nlabel.name=Name:";

function edit(name: string, key: string, which: "key" | "value", typed: string, within: string, line: string): RoundTripEdit {
  return {
    name,
    apply: (root) => typeInto(keyValueField(root, key, which), typed, "enter"),
    within,
    check: (next) => {
      const expectedKey = which === "key" ? typed : key;
      expect(parseProperties(next).find((entry) => entry.key === expectedKey)?.[which]).toBe(typed);
      expect(next.split(/\r?\n/)).toContain(line);
    },
  };
}

describeRoundTrip({
  name: "properties",
  render: ({ content, fileName, onChange }) => <PropertiesViewer content={content} fileName={fileName} previewOnly onChange={onChange} />,
  leaves: ["blur", "enter", "escape"],
  cases: [
    {
      name: "an application.properties with both comment styles, : separators, escapes and a continuation",
      fileName: "application.properties",
      text: APPLICATION,
      edits: [
        edit("a value of a namespace spread over the file", "server.port", "value", "9090", "8080", "server.port = 9090"),
        edit("a key written with a colon", "app.version", "key", "app.release", "app.version", "app.release:2.4.1"),
        edit("a value with spaced separators", "server.timeout", "value", "45", "30", "server.timeout   :   45"),
        edit("a value with unicode escapes", "greeting", "value", "Gr\\u00fc\\u00df dich", "Gott", "greeting = Gr\\u00fc\\u00df dich"),
        edit("a value continued on the next line", "fruits", "value", "apple, cherry, \\", "banana", "fruits = apple, cherry, \\"),
        edit("an empty value", "empty.value", "value", "set", "empty.value =\n", "empty.value =set"),
      ],
    },
    {
      name: "a CRLF messages file without a final line break",
      fileName: "messages.properties",
      text: MESSAGES,
      edits: [
        edit("a middle value", "button.cancel", "value", "Abbrechen", "Cancel", "button.cancel=Abbrechen"),
        edit("the last value, holding a colon", "label.name", "value", "Full name:", "Name:", "label.name=Full name:"),
      ],
    },
  ],
});
