// A page that crashes while it starts must not crash at every start. Each crash
// before the start has settled is counted; after two in a row the next start
// sets the stored session aside (copied under keys of its own, never deleted)
// and opens the home screen, which says so once.
//
// This module runs before any store is created, so it names the stored keys
// itself instead of importing the stores.

import { getWindowStorageKey } from "../lib/window";
import { isNumber, isPlainObject } from "./storedValues";

export const STARTUP_GUARD_BASE_KEY = "zunta-startup";
const WORKSPACE_BASE_KEY = "zunta-storage";
const PROJECTS_KEY = "zunta-projects";
export const CRASHES_BEFORE_SET_ASIDE = 2;

interface GuardRecord {
  /** Crashes in a row before a start settled. */
  crashes: number;
  /** How much was set aside since the last start that settled: 1 the session, 2 the projects too. */
  level: number;
}

let guardKey = "";
let settled = false;
let notice = false;

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

function readGuard(): GuardRecord {
  let value: unknown;
  try {
    value = JSON.parse(storage()?.getItem(guardKey) ?? "null");
  } catch {
    value = null;
  }
  const record = isPlainObject(value) ? value : {};
  return {
    crashes: isNumber(record.crashes) ? (record.crashes as number) : 0,
    level: isNumber(record.level) ? (record.level as number) : 0,
  };
}

function writeGuard(record: GuardRecord): void {
  try {
    storage()?.setItem(guardKey, JSON.stringify(record));
  } catch {
    // Without storage there is nothing stored to crash on either.
  }
}

/** The key under which a record is set aside; an earlier copy is never overwritten. */
export function setAsideKey(key: string, now: number = Date.now()): string {
  return `${key}.set-aside.${new Date(now).toISOString()}`;
}

/** Copies a record under its set-aside key; throws when storage refuses the copy. */
function copyAside(target: Storage, key: string): void {
  const text = target.getItem(key);
  if (text === null) return;
  let aside = setAsideKey(key);
  for (let n = 2; target.getItem(aside) !== null; n++) aside = `${setAsideKey(key)}.${n}`;
  target.setItem(aside, text);
}

/** Drops the saved sessions from the projects record, keeping the projects. */
function withoutSessions(text: string): string | null {
  try {
    const record: unknown = JSON.parse(text);
    if (!isPlainObject(record) || !isPlainObject(record.state) || !Array.isArray(record.state.projects)) return null;
    const projects = record.state.projects.map((p: unknown) => {
      if (!isPlainObject(p)) return p;
      const rest = { ...p };
      delete rest.session;
      return rest;
    });
    return JSON.stringify({ ...record, state: { ...record.state, projects } });
  } catch {
    return null;
  }
}

/**
 * First time: this window's workspace record (the folder it reopens) and the
 * projects' saved sessions. When the start crashes twice more: the projects
 * record as a whole.
 */
function setAside(level: number): void {
  const target = storage();
  if (!target) return;
  try {
    const workspaceKey = getWindowStorageKey(WORKSPACE_BASE_KEY);
    copyAside(target, workspaceKey);
    target.removeItem(workspaceKey);
    const projects = target.getItem(PROJECTS_KEY);
    if (projects === null) return;
    copyAside(target, PROJECTS_KEY);
    const kept = level >= 2 ? null : withoutSessions(projects);
    if (kept === null) target.removeItem(PROJECTS_KEY);
    else target.setItem(PROJECTS_KEY, kept);
  } catch {
    // A copy that could not be stored leaves the original where it was.
  }
}

/** Runs when the page starts, before the stores load their records. */
export function guardStartup(): void {
  guardKey = getWindowStorageKey(STARTUP_GUARD_BASE_KEY);
  settled = false;
  notice = false;
  const record = readGuard();
  if (record.crashes < CRASHES_BEFORE_SET_ASIDE) return;
  const level = record.level + 1;
  setAside(level);
  writeGuard({ crashes: 0, level });
  notice = true;
}

/** The crash screen replaced the page. */
export function noteStartupCrash(): void {
  if (settled || guardKey === "") return;
  const record = readGuard();
  writeGuard({ ...record, crashes: record.crashes + 1 });
}

/** The page has shown what its start led to. */
export function noteStartupSettled(): void {
  if (settled) return;
  settled = true;
  try {
    storage()?.removeItem(guardKey);
  } catch {
    // Nothing to forget.
  }
}

/** True once, at the start that set the session aside. */
export function takeStartupNotice(): boolean {
  const shown = notice;
  notice = false;
  return shown;
}

guardStartup();
