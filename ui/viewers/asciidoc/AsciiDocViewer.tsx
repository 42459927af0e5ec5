import type { ViewerProps } from "../../formats/viewerContract";
import { ConvertedViewer } from "../shared/ConvertedViewer";
import { convertAsciiDocToHtml } from "./asciidoc";

export function AsciiDocViewer(props: ViewerProps) {
  return <ConvertedViewer {...props} className="asciidoc-viewer" tag="ADOC" catalogue="asciidoc" placeholder="AsciiDoc source..." convert={convertAsciiDocToHtml} />;
}

export default AsciiDocViewer;
