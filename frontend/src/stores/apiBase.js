import { reactive } from "vue";

/** The service's base address; the shell sets it from the settings when it mounts. */
export const apiBaseStore = reactive({ base: "" });
