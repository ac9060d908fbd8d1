// Label tones and the label filter's choices.

/** The label customers set when they ask for a person; always offered and drawn red. */
export const AGENT_LABEL = "perlu-agen";

export function labelColor(labels, name) {
  if (name === AGENT_LABEL) return "red";
  return labels.find((l) => l.name === name)?.color || "gray";
}

/** The organisation's label names for the filter, then "perlu-agen" once, last. */
export function filterLabels(labels) {
  return [...labels.map((l) => l.name).filter((n) => n && n !== AGENT_LABEL), AGENT_LABEL];
}
