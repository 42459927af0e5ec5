import type { ViewerProps } from "../../formats/viewerContract";
import { ConvertedViewer } from "../shared/ConvertedViewer";
import { convertRstToHtml } from "./rst";

export function RstViewer(props: ViewerProps) {
  return <ConvertedViewer {...props} className="rst-viewer" tag="RST" catalogue="rst" placeholder="RST source..." convert={convertRstToHtml} />;
}

export default RstViewer;
