// A record id as one path segment of a service address.
/** @param {string | number} id */
export const seg = (id) => encodeURIComponent(String(id));
