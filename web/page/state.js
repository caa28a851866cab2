// What the page's parts share: which program it runs, the picture's size, and where the
// program stands (loading, started, running, ended).
export const program = document.body.dataset.program;  // "morvax" or "lesen"
export const kWidth = 640;
export const kHeight = 350;

export const state = {
  failed: false,  // a fault keeps the program from starting
  startWanted: false,  // the player's first input came (or ?play, ?autostart)
  started: false,  // the program was started, and has perhaps ended since
  running: false,  // the program runs and takes events
  startProgram: null,  // set once the program is loaded and its recording is read
  keyMapList: '',  // the keys of the player's own, "Right:p,Left:o": from ?keys=, kept
  keyMapGiven: null,  // a ?keys= new to the page, kept once the program has read it
  recordingOffered: false,
};
