// Linked files open through the tab logic: an open tab is activated, anything else is read into a new one.
export { openFile as openLinkedFile } from "../workspace/tabs/fileTabs";
