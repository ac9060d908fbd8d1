// Updating a Chart.js chart in place from a fresh configuration, and the theme colour
// reader the configurations are built with.

/** The value of a CSS custom property of the document root, trimmed. */
export function themeColour(name) {
  return getComputedStyle(document.documentElement).getPropertyValue(name).trim();
}

/**
 * Moves a new configuration into a live chart: labels, each dataset's values and
 * colours (datasets kept where they are, so Chart.js reuses their elements) and the
 * options (only the styles and options with `coloursOnly`, for a theme switch over the
 * same values); then one redraw. Not the "none" mode: in that mode Chart.js keeps the colours it
 * shares across a dataset's bars and points from before, so a theme switch would not reach
 * them. The configurations turn animation off themselves.
 */
export function applyConfig(chart, config, { coloursOnly = false } = {}) {
  const data = chart.data;
  const next = config.data.datasets;
  if (coloursOnly && next.length === data.datasets.length) {
    // Same values: keep the parsed ones, take only the new styles.
    next.forEach((dataset, i) => {
      const style = { ...dataset };
      delete style.data;
      Object.assign(data.datasets[i], style);
    });
    chart.options = config.options;
    chart.update();
    return;
  }
  data.labels = config.data.labels;
  next.forEach((dataset, i) => {
    if (data.datasets[i]) Object.assign(data.datasets[i], dataset);
    else data.datasets.push(dataset);
  });
  data.datasets.length = next.length;
  chart.options = config.options;
  chart.update();
}
