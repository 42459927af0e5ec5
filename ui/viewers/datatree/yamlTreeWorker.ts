import YamlTreeWorker from "./yamlTree.worker?worker";
import type { ParsedDocument } from "./formats";

export interface YamlTreeRequest {
  id: number;
  text: string;
  language: string;
}

export interface YamlTreeReply {
  id: number;
  parsed: ParsedDocument;
}

export function startYamlTreeWorker(): Worker {
  return new YamlTreeWorker();
}
