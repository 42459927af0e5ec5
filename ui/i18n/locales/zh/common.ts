const common = {
  common: {
    cancel: "取消",
    confirm: "确认",
    save: "保存",
    done: "完成",
    close: "关闭",
    loading: "加载中...",
    resetDefaults: "恢复默认设置",
    default: "（默认）",
  },
  viewerMenu: {
    edit: "编辑",
    exitEdit: "退出编辑",
    save: "保存",
    searchSelection: "搜索所选内容",
    print: "打印",
    printTooLarge: "此文档太长，无法完整打印：共有 {{rows}} 行，一次最多可打印 {{limit}} 行。未打印任何内容。",
    reload: "重新加载",
  },
  titleBar: {
    minimize: "最小化",
    maximize: "最大化",
    restore: "还原",
    close: "关闭",
    newWindow: "新建窗口",
  },
  contentPanel: {
    selectFileToView: "选择一个文件以查看其内容",
    linkOutsideFolder: "此链接指向已打开文件夹之外的位置，因此未打开。",
  },
  archive: {
    extractError: "无法解压该压缩包",
  },
  settingsFile: {
    importUnreadable: "无法读取该文件。没有更改任何设置。",
    importNotSettings: "此文件不是设置文件（应为 JSON 对象）。没有更改任何设置。",
    importInvalidFields: "以下条目未知或无效：{{fields}}。没有更改任何设置。",
    exportFailed: "无法将设置写入文件。",
    importNoSettings: "此文件不包含任何设置",
  },
  update: {
    available: "Zunta {{version}} 已发布",
    download: "下载",
    dismiss: "忽略",
    checkNow: "检查更新",
    checking: "正在检查…",
    upToDate: "已是最新版本",
    error: "无法检查更新",
    description: "有新版本可用。立即下载以获取最新改进。",
    later: "稍后",
  },
};

export default common;
