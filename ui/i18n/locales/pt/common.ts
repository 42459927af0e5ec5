const common = {
  common: {
    cancel: "Cancelar",
    confirm: "Confirmar",
    save: "Salvar",
    done: "Concluído",
    close: "Fechar",
    loading: "Carregando...",
    resetDefaults: "Restaurar padrões",
    default: "(padrão)",
  },
  viewerMenu: {
    edit: "Editar",
    exitEdit: "Sair da edição",
    save: "Salvar",
    searchSelection: "Pesquisar seleção",
    print: "Imprimir",
    reload: "Recarregar",
  },
  titleBar: {
    minimize: "Minimizar",
    maximize: "Maximizar",
    restore: "Restaurar",
    close: "Fechar",
    newWindow: "Nova janela",
  },
  contentPanel: {
    selectFileToView: "Selecione um arquivo para ver seu conteúdo",
  },
  archive: {
    extractError: "Não foi possível extrair o arquivo compactado",
  },
  update: {
    available: "Zunta {{version}} está disponível",
    download: "Baixar",
    dismiss: "Dispensar",
    checkNow: "Verificar atualizações",
    checking: "Verificando…",
    upToDate: "Você está com a versão mais recente",
    error: "Não foi possível verificar atualizações",
    description: "Uma nova versão está disponível. Baixe agora para obter as melhorias mais recentes.",
    later: "Mais tarde",
  },
};

export default common;
