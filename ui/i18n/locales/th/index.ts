import common from "./common";
import home from "./home";
import shell from "./shell";
import editor from "./editor";
import settings from "./settings";
import viewers from "./viewers";
import utils from "./utils";

export default { common, home, shell, editor, settings, viewers, utils };
