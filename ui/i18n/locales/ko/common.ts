const common = {
  common: {
    cancel: "취소",
    confirm: "확인",
    save: "저장",
    done: "완료",
    close: "닫기",
    loading: "불러오는 중...",
    resetDefaults: "기본값으로 재설정",
    default: "(기본값)",
  },
  viewerMenu: {
    edit: "편집",
    exitEdit: "편집 종료",
    save: "저장",
    searchSelection: "선택 영역 검색",
    print: "인쇄",
    printTooLarge: "이 문서는 너무 길어서 전체를 인쇄할 수 없습니다. {{rows}}줄이 있으며 한 번에 최대 {{limit}}줄까지 인쇄할 수 있습니다. 아무것도 인쇄되지 않았습니다.",
    reload: "다시 불러오기",
  },
  titleBar: {
    minimize: "최소화",
    maximize: "최대화",
    restore: "이전 크기로",
    close: "닫기",
    newWindow: "새 창",
  },
  contentPanel: {
    selectFileToView: "내용을 보려면 파일을 선택하세요",
    linkOutsideFolder: "이 링크는 열린 폴더 밖을 가리키므로 열지 않았습니다.",
  },
  archive: {
    extractError: "압축 파일을 풀 수 없습니다",
  },
  settingsFile: {
    importUnreadable: "파일을 읽을 수 없습니다. 변경된 설정이 없습니다.",
    importNotSettings: "이 파일은 설정 파일이 아닙니다(JSON 개체가 필요합니다). 변경된 설정이 없습니다.",
    importInvalidFields: "다음 항목은 알 수 없거나 잘못되었습니다: {{fields}}. 변경된 설정이 없습니다.",
    exportFailed: "설정을 파일에 쓸 수 없습니다.",
    importNoSettings: "이 파일에는 설정이 없습니다",
  },
  update: {
    available: "Zunta {{version}} 버전을 사용할 수 있습니다",
    download: "다운로드",
    dismiss: "닫기",
    checkNow: "업데이트 확인",
    checking: "확인 중…",
    upToDate: "최신 버전입니다",
    error: "업데이트를 확인할 수 없습니다",
    description: "새 버전을 사용할 수 있습니다. 지금 다운로드하여 최신 개선 사항을 받으세요.",
    later: "나중에",
  },
};

export default common;
