const home = {
  folderPicker: {
    description: "폴더를 선택하여 Markdown 문서를 읽기 시작하세요.",
    selectFolder: "폴더 선택",
    loading: "불러오는 중...",
    returnToSession_one: "세션으로 돌아가기 (열린 탭 {{count}}개)",
    returnToSession_other: "세션으로 돌아가기 (열린 탭 {{count}}개)",
    recentProjects: "최근 프로젝트",
    folderNotFound: "\"{{name}}\" 폴더가 더 이상 없거나 접근할 수 없습니다.",
    sessionSetAside: "Zunta가 두 번 연속 시작하지 못해 마지막 세션 없이 열렸습니다. 세션은 삭제되지 않고 따로 보관되었습니다.",
  },
  projectList: {
    noRecentProjects: "최근 프로젝트가 없습니다",
    favorites: "즐겨찾기",
    recent: "최근",
  },
  projectCard: {
    addToFavorites: "즐겨찾기에 추가",
    removeFromFavorites: "즐겨찾기에서 제거",
    removeFromHistory: "기록에서 제거",
  },
  fileTypeFilter: {
    title: "파일 형식 선택",
    description: "이 프로젝트에는 여러 형식의 파일이 있습니다. 파일 트리에 표시할 형식을 선택하세요.",
    noExtension: "(확장자 없음)",
    file_one: "파일 {{count}}개",
    file_other: "파일 {{count}}개",
    showEmptyFolders: "빈 폴더 표시",
    selectAll: "모두 선택",
    onlyMarkdown: "Markdown만",
  },
  welcome: {
    title: "Zunta에 오신 것을 환영합니다",
    subtitle: "문서 뷰어이자 편집기입니다. 기본 설정부터 해 볼까요?",
    languageLabel: "언어",
    themeLabel: "모양",
    themeStyleLabel: "테마 스타일",
    themeLight: "밝은 테마",
    themeDark: "어두운 테마",
    telemetryLabel: "Zunta 개선에 참여하기",
    telemetryDescription: "익명 사용 데이터를 공유하여 앱 개선에 도움을 주세요. 개인 정보는 수집하지 않습니다.",
    getStarted: "시작하기",
    themeMode: {
      light: "밝게",
      dark: "어둡게",
      system: "시스템",
    },
  },
};

export default home;
