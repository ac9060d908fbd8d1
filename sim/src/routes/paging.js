import { invalid } from "./inbox-common.js";

// One page of a list by the query's `page` and `per_page`, with the service's paging meta.
export function pageOf(ctx, rows, { perPage = 10, maxPerPage = 100 } = {}) {
  const number = (key, fallback) => {
    const text = ctx.query.get(key);
    if (text === null || text === "") return fallback;
    const value = Number(text);
    if (!Number.isInteger(value) || value < 1)
      throw invalid(key, `${key} harus bilangan bulat positif.`);
    return value;
  };
  const size = Math.min(number("per_page", perPage), maxPerPage);
  const total = rows.length;
  const last = Math.max(1, Math.ceil(total / size));
  const page = number("page", 1);
  const start = (page - 1) * size;
  const data = rows.slice(start, start + size);
  return {
    data,
    meta: {
      current_page: page,
      last_page: last,
      per_page: size,
      from: data.length ? start + 1 : null,
      to: data.length ? start + data.length : null,
      total,
    },
  };
}
