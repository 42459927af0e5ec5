// The recent projects of the home screen, favourites first.

import type { KeyboardEvent, MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import type { Project } from "../../stores/projectsStore";
import { CloseIcon, FilledStarIcon, FolderIcon, StarIcon } from "../tree/uiIcons";
import { formatTimeAgo } from "./formatTimeAgo";

export interface ProjectCardProps {
  project: Project;
  onOpen: (project: Project) => void;
  onToggleFavorite: (id: string) => void;
  onRemove: (id: string) => void;
}

export function ProjectCard({ project, onOpen, onToggleFavorite, onRemove }: ProjectCardProps) {
  const { t } = useTranslation();
  const stop = (action: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onOpen(project);
    }
  };
  const favoriteLabel = t(project.isFavorite ? "projectCard.removeFromFavorites" : "projectCard.addToFavorites");
  return (
    <div
      role="button"
      tabIndex={0}
      className="group flex cursor-pointer items-center gap-3 rounded-md px-3 py-2 hover:bg-theme-hover"
      data-project={project.path}
      onClick={() => onOpen(project)}
      onKeyDown={onKey}
    >
      <button
        type="button"
        className="shrink-0 rounded p-0.5"
        title={favoriteLabel}
        aria-label={favoriteLabel}
        aria-pressed={project.isFavorite}
        onClick={stop(() => onToggleFavorite(project.id))}
      >
        {project.isFavorite ? (
          <FilledStarIcon className="h-4 w-4" style={{ color: "var(--theme-warning)" }} />
        ) : (
          <StarIcon className="h-4 w-4 text-theme-muted" />
        )}
      </button>
      <FolderIcon className="h-5 w-5 shrink-0 text-theme-accent" />
      <div className="min-w-0 flex-1">
        <div className="truncate font-medium text-theme-primary">{project.name}</div>
        <div className="truncate text-xs text-theme-muted">{project.path}</div>
      </div>
      <span className="hidden shrink-0 text-xs text-theme-muted sm:inline">{formatTimeAgo(project.lastOpenedAt)}</span>
      <button
        type="button"
        className="shrink-0 rounded p-0.5 text-theme-muted opacity-0 hover:text-[var(--theme-error)] group-hover:opacity-100"
        title={t("projectCard.removeFromHistory")}
        aria-label={t("projectCard.removeFromHistory")}
        onClick={stop(() => onRemove(project.id))}
      >
        <CloseIcon className="h-4 w-4" />
      </button>
    </div>
  );
}

export interface ProjectListProps {
  projects: Project[];
  onOpen: (project: Project) => void;
  onToggleFavorite: (id: string) => void;
  onRemove: (id: string) => void;
}

const newestFirst = (a: Project, b: Project) => b.lastOpenedAt - a.lastOpenedAt;

export function ProjectList({ projects, onOpen, onToggleFavorite, onRemove }: ProjectListProps) {
  const { t } = useTranslation();
  if (projects.length === 0) {
    return <p className="py-4 text-center text-sm text-theme-muted">{t("projectList.noRecentProjects")}</p>;
  }
  const sections = [
    { key: "projectList.favorites", items: projects.filter((p) => p.isFavorite).sort(newestFirst) },
    { key: "projectList.recent", items: projects.filter((p) => !p.isFavorite).sort(newestFirst) },
  ].filter((section) => section.items.length > 0);
  return (
    <div className="flex flex-col gap-4">
      {sections.map(({ key, items }) => (
        <section key={key}>
          <h3 className="mb-1 px-3 text-xs font-semibold text-theme-secondary">{t(key)}</h3>
          {items.map((project) => (
            <ProjectCard
              key={project.id}
              project={project}
              onOpen={onOpen}
              onToggleFavorite={onToggleFavorite}
              onRemove={onRemove}
            />
          ))}
        </section>
      ))}
    </div>
  );
}
