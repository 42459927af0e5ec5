// Reads a long YAML text and builds its tree away from the page's thread: the reader takes about
// a second a megabyte, which held the window each time such a file was shown.
import i18n from "../../i18n";
import { parseDocument, YAML_FORMAT } from "./formats";
import type { YamlTreeReply, YamlTreeRequest } from "./yamlTreeWorker";

self.onmessage = async (event: MessageEvent<YamlTreeRequest>) => {
  const { id, text, language } = event.data;
  // The reader's messages are in the page's language.
  if (language !== "" && i18n.language !== language) await i18n.changeLanguage(language);
  const reply: YamlTreeReply = { id, parsed: parseDocument(YAML_FORMAT, text) };
  self.postMessage(reply);
};
