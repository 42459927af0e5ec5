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
    printTooLarge: "Este documento é longo demais para ser impresso inteiro: tem {{rows}} linhas e no máximo {{limit}} podem ser impressas de uma vez. Nada foi impresso.",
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
    linkOutsideFolder: "Este link leva para fora da pasta aberta, por isso não foi aberto.",
  },
  archive: {
    extractError: "Não foi possível extrair o arquivo compactado",
  },
  settingsFile: {
    importUnreadable: "Não foi possível ler o arquivo. Nenhuma configuração foi alterada.",
    importNotSettings: "Este arquivo não é um arquivo de configurações (espera-se um objeto JSON). Nenhuma configuração foi alterada.",
    importInvalidFields: "Estas entradas são desconhecidas ou inválidas: {{fields}}. Nenhuma configuração foi alterada.",
    exportFailed: "Não foi possível gravar as configurações no arquivo.",
    importNoSettings: "Este arquivo não contém configurações",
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
