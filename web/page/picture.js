// The program's pictures. #screen holds its 640 x 350 picture in its displayed colours; #view
// shows it at 4:3 as the window does: up by whole factors without smoothing, then smoothly to
// its size.
import { kHeight, kWidth } from './state.js';

const stage = document.getElementById('stage');
const screen = document.getElementById('screen');
const view = document.getElementById('view');
const screenContext = screen.getContext('2d', { willReadFrequently: true });
const image = screenContext.createImageData(kWidth, kHeight);
const viewContext = view.getContext('2d');
const enlarged = document.createElement('canvas');
const enlargedContext = enlarged.getContext('2d');
let pendingPicture = null;
let frameRequested = false;
let picturesDrawn = 0;

// The picture at 4:3, as large as the stage allows and centred in it: whatever size the
// stage has (a fullscreen element is sized by the browser), the rest stays black.
function fitPicture() {
  const stageWidth = stage.clientWidth;
  const stageHeight = stage.clientHeight;
  const width = Math.min(stageWidth, stageHeight * 4 / 3);
  const height = width * 3 / 4;
  view.style.width = width + 'px';
  view.style.height = height + 'px';
  view.style.left = (stageWidth - width) / 2 + 'px';
  view.style.top = (stageHeight - height) / 2 + 'px';
}

function drawView() {
  const ratio = window.devicePixelRatio || 1;
  const box = view.getBoundingClientRect();
  const width = Math.max(1, Math.round(box.width * ratio));
  const height = Math.max(1, Math.round(box.height * ratio));
  if (view.width !== width || view.height !== height) {
    view.width = width;
    view.height = height;
  }
  const across = Math.max(1, Math.ceil(width / kWidth));
  const down = Math.max(1, Math.ceil(height / kHeight));
  if (enlarged.width !== kWidth * across || enlarged.height !== kHeight * down) {
    enlarged.width = kWidth * across;
    enlarged.height = kHeight * down;
  }
  enlargedContext.imageSmoothingEnabled = false;
  enlargedContext.drawImage(screen, 0, 0, enlarged.width, enlarged.height);
  viewContext.imageSmoothingEnabled = true;
  viewContext.imageSmoothingQuality = 'low';  // linear, as the window's last step
  viewContext.drawImage(enlarged, 0, 0, width, height);
}

function drawPicture() {
  frameRequested = false;
  if (pendingPicture === null) return;
  image.data.set(pendingPicture);
  pendingPicture = null;
  screenContext.putImageData(image, 0, 0);
  drawView();
  if (picturesDrawn === 0) performance.mark('morvax-first-picture');
  ++picturesDrawn;
}

// A 640 x 350 RGBA picture, drawn at the next animation frame; a newer one replaces it.
export function showPicture(rgba) {
  pendingPicture = rgba;
  if (!frameRequested) {
    frameRequested = true;
    requestAnimationFrame(drawPicture);
  }
}

// The program's screen at its end: black, as the old PC's was when the program had left.
export function blackPicture() {
  pendingPicture = null;
  screenContext.fillStyle = '#000';
  screenContext.fillRect(0, 0, kWidth, kHeight);
  drawView();
}

export function countPicturesDrawn() {
  return picturesDrawn;
}

// The heights of the header and of the page's controls, for page.css to size the picture by:
// on a window narrower than their row the controls take two rows or more, and the picture
// leaves them the room, so all of them stay on the screen unscrolled.
function keepHeightsAround() {
  const root = document.documentElement.style;
  const header = document.querySelector('body > header');
  const controls = document.getElementById('controls');
  const keep = () => {
    if (header) root.setProperty('--header-height', header.offsetHeight + 'px');
    // Hidden in fullscreen, where the picture fills the screen anyway: the last height stays.
    if (controls && controls.offsetHeight > 0) {
      root.setProperty('--controls-height', controls.offsetHeight + 'px');
    }
  };
  keep();
  const observer = new ResizeObserver(keep);
  if (header) observer.observe(header);
  if (controls) observer.observe(controls);
}

export function setUpPicture() {
  keepHeightsAround();
  fitPicture();
  new ResizeObserver(() => {
    fitPicture();
    if (picturesDrawn > 0) drawView();
  }).observe(stage);
}
