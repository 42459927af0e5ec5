const common = {
  common: {
    cancel: "Cancel",
    confirm: "Confirm",
    save: "Save",
    done: "Done",
    close: "Close",
    loading: "Loading...",
    resetDefaults: "Reset to defaults",
    default: "(default)",
  },
  viewerMenu: {
    edit: "Edit",
    exitEdit: "Exit edit",
    save: "Save",
    searchSelection: "Search selection",
    print: "Print",
    printTooLarge: "This document is too long to print whole: it has {{rows}} lines or rows, and at most {{limit}} can be printed at once. Nothing was printed.",
    reload: "Reload",
  },
  titleBar: {
    minimize: "Minimize",
    maximize: "Maximize",
    restore: "Restore",
    close: "Close",
    newWindow: "New Window",
  },
  contentPanel: {
    selectFileToView: "Select a file to view its content",
    linkOutsideFolder: "This link leads outside the opened folder, so it was not opened.",
  },
  archive: {
    extractError: "Could not extract the archive",
  },
  settingsFile: {
    importUnreadable: "The file could not be read. No setting was changed.",
    importNotSettings: "This file is not a settings file (a JSON object is expected). No setting was changed.",
    importInvalidFields: "These entries are unknown or invalid: {{fields}}. No setting was changed.",
    exportFailed: "The settings could not be written to the file.",
    importNoSettings: "This file holds no settings",
  },
  update: {
    available: "Zunta {{version}} is available",
    download: "Download",
    dismiss: "Dismiss",
    checkNow: "Check for updates",
    checking: "Checking…",
    upToDate: "You are up to date",
    error: "Could not check for updates",
    description: "A new version is available. Download it now to get the latest improvements.",
    later: "Later",
  },
};

export default common;
