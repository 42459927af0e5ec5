const home = {
  folderPicker: {
    description: "Chọn một thư mục để bắt đầu đọc tài liệu Markdown của bạn.",
    selectFolder: "Chọn thư mục",
    loading: "Đang tải...",
    returnToSession_one: "Quay lại phiên làm việc ({{count}} thẻ đang mở)",
    returnToSession_other: "Quay lại phiên làm việc ({{count}} thẻ đang mở)",
    recentProjects: "Dự án gần đây",
    folderNotFound: "Thư mục \"{{name}}\" không còn tồn tại hoặc không thể truy cập.",
    sessionSetAside: "Zunta không khởi động được hai lần liên tiếp nên đã mở mà không có phiên làm việc trước. Phiên đã được cất riêng, không bị xóa.",
  },
  projectList: {
    noRecentProjects: "Chưa có dự án gần đây",
    favorites: "Yêu thích",
    recent: "Gần đây",
  },
  projectCard: {
    addToFavorites: "Thêm vào yêu thích",
    removeFromFavorites: "Bỏ khỏi yêu thích",
    removeFromHistory: "Xóa khỏi lịch sử",
  },
  fileTypeFilter: {
    title: "Chọn loại tệp",
    description: "Dự án này có nhiều loại tệp. Hãy chọn những loại bạn muốn xem trong cây tệp.",
    noExtension: "(không có phần mở rộng)",
    file_one: "{{count}} tệp",
    file_other: "{{count}} tệp",
    showEmptyFolders: "Hiện thư mục trống",
    selectAll: "Chọn tất cả",
    onlyMarkdown: "Chỉ Markdown",
  },
  welcome: {
    title: "Chào mừng đến với Zunta",
    subtitle: "Trình xem và soạn thảo tài liệu của bạn. Hãy thiết lập vài điều cơ bản.",
    languageLabel: "Ngôn ngữ",
    themeLabel: "Giao diện",
    themeStyleLabel: "Kiểu chủ đề",
    themeLight: "Chủ đề sáng",
    themeDark: "Chủ đề tối",
    telemetryLabel: "Giúp cải thiện Zunta",
    telemetryDescription:
      "Chia sẻ dữ liệu sử dụng ẩn danh để giúp chúng tôi cải thiện ứng dụng. Không thu thập dữ liệu cá nhân.",
    getStarted: "Bắt đầu",
    themeMode: {
      light: "Sáng",
      dark: "Tối",
      system: "Hệ thống",
    },
  },
};

export default home;
